#include "core/render/SurfaceColouring.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/Error.h"

namespace app {

namespace {

using graph3d::BlockEvaluator;

// The corners' r and s of a record: P0 at its place, P1 a step on in s, P2 a step on in
// both, P3 a step on in r.
void CornerParameters(const CellPlace& place, const ColouringInput& input, double* r, double* s) {
    const double rNext = place.R + input.R.Step;
    const double sNext = place.S + input.S.Step;
    r[0] = place.R;
    s[0] = place.S;
    r[1] = place.R;
    s[1] = sNext;
    r[2] = rNext;
    s[2] = sNext;
    r[3] = rNext;
    s[3] = place.S;
}

// c(r, s) at every corner, a block of cells at a time. False at the first corner that has
// no value (unless undefined corners are skipped: they get NaN).
bool EvaluateCornerValues(int32_t count, const CellPlace* places, const ColouringInput& input,
                          ColouringBuffers& buffers, ColouringOutcome& outcome) {
    constexpr int32_t kCellsPerBlock = BlockEvaluator::kMaxBlock / 4;
    double r[BlockEvaluator::kMaxBlock];
    double s[BlockEvaluator::kMaxBlock];
    double values[BlockEvaluator::kMaxBlock];
    graph3d::ExprError errors[BlockEvaluator::kMaxBlock];
    CornerValues* out = buffers.Values.Data();
    for (int32_t first = 1; first <= count; first += kCellsPerBlock) {
        const int32_t cells = std::min(kCellsPerBlock, count - first + 1);
        for (int32_t c = 0; c < cells; ++c)
            CornerParameters(places[first + c], input, r + 4 * c, s + 4 * c);
        const std::size_t points = static_cast<std::size_t>(4 * cells);
        buffers.Evaluator.Evaluate(*input.Program, input.Vars, r, s, points, values, errors);
        for (std::size_t p = 0; p < points; ++p) {
            if (errors[p] != graph3d::kNoError) {
                if (!input.SkipUndefined) {
                    outcome.Error = errors[p];
                    outcome.R = r[p];
                    outcome.S = s[p];
                    return false;
                }
                values[p] = std::numeric_limits<double>::quiet_NaN();
            }
            out[first + static_cast<int32_t>(p / 4)].At[p % 4] = values[p];
        }
    }
    return true;
}

void FillCornerValues(const SurfacePatch* records, int32_t count, const CellPlace* places,
                      const ColouringInput& input, ColouringBuffers& buffers) {
    CornerValues* out = buffers.Values.Data();
    for (int32_t k = 1; k <= count; ++k) {
        double* v = out[k].At;
        switch (input.Colours->By) {
            case ColourValue::Z: {
                const SurfacePatch& patch = records[k];
                v[0] = patch.P0.z;
                v[1] = patch.P1.z;
                v[2] = patch.P2.z;
                v[3] = patch.P3.z;
                break;
            }
            case ColourValue::R:
            case ColourValue::S:
            case ColourValue::Expression: {
                double r[4], s[4];
                CornerParameters(places[k], input, r, s);
                const double* from = input.Colours->By == ColourValue::S ? s : r;
                std::copy(from, from + 4, v);
                break;
            }
        }
    }
}

}  // namespace

ColouringOutcome ColourRecords(SurfacePatch* records, int32_t count, const CellPlace* places,
                               const ColouringInput& input, ColouringBuffers& buffers) {
    ColouringOutcome outcome;
    const Colouring& colouring = *input.Colours;
    if (colouring.Source == ColourSource::Texture) return outcome;
    if (colouring.Source == ColourSource::Solid) {
        const TexelColour solid{colouring.Solid.Red, colouring.Solid.Green, colouring.Solid.Blue};
        for (int32_t k = 1; k <= count; ++k)
            records[k].Texel0 = records[k].Texel1 = records[k].Texel2 = records[k].Texel3 = solid;
        return outcome;
    }

    if (colouring.By == ColourValue::Expression) {
        if (!EvaluateCornerValues(count, places, input, buffers, outcome)) return outcome;
    } else {
        FillCornerValues(records, count, places, input, buffers);
    }
    const CornerValues* values = buffers.Values.Data();
    double low = colouring.RangeMin;
    double high = colouring.RangeMax;
    if (!colouring.RangeGiven) {
        low = std::numeric_limits<double>::infinity();
        high = -low;
        for (int32_t k = 1; k <= count; ++k)
            for (double v : values[k].At)
                if (std::isfinite(v)) {
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
        if (low > high) low = high = 0;  // no corner with a value
    }
    outcome.HasRange = true;
    outcome.RangeMin = low;
    outcome.RangeMax = high;

    // A range of one value puts everything in the map's middle.
    const double span = high - low;
    const bool flat = !(std::fabs(span) > 0) || !std::isfinite(span);
    const double scale = flat ? 0.0 : 1.0 / span;
    buffers.Table.Fill(colouring.Map);
    const ColourTable& table = buffers.Table;
    auto colourOf = [&](double v) {
        if (std::isnan(v)) return table.Colours[0];
        return table.At(flat ? 0.5 : (v - low) * scale);
    };
    for (int32_t k = 1; k <= count; ++k) {
        SurfacePatch& patch = records[k];
        const double* v = values[k].At;
        patch.Texel0 = colourOf(v[0]);
        patch.Texel1 = colourOf(v[1]);
        patch.Texel2 = colourOf(v[2]);
        patch.Texel3 = colourOf(v[3]);
    }
    return outcome;
}

void MarkMeshEdges(const CellPlace* places, int32_t count, const ParamRange& r,
                   const ParamRange& s, int32_t every, uint8_t* edges) {
    // The line a position lies on: its distance from the first in steps, rounded (the
    // walk's sums stray from exact multiples by a few last places). -1 where that is no
    // usable number.
    auto lineOf = [](double position, const ParamRange& range) -> int64_t {
        const double steps = (position - range.Min) / range.Step;
        if (!(std::fabs(steps) < 1e12)) return -1;
        return std::llround(steps);
    };
    // Cells within band cells of a line draw a near edge; none where lines are close.
    const int64_t band = every >= 6 ? 2 : 0;
    auto bitsOf = [&](int64_t line, uint8_t start, uint8_t end, uint8_t startNear,
                      uint8_t endNear) -> uint8_t {
        if (line < 0) return 0;
        const int64_t after = line % every;  // cells since the last line before P0's side
        const int64_t before = every - 1 - after;  // cells from P3's side to the next line
        uint8_t bits = 0;
        if (after == 0) bits |= start;
        if (before == 0) bits |= end;
        if (after >= 1 && after <= band) bits |= startNear;
        if (before >= 1 && before <= band) bits |= endNear;
        return bits;
    };
    for (int32_t k = 1; k <= count; ++k) {
        uint8_t bits = 0;
        if (every > 0) {
            bits |= bitsOf(lineOf(places[k].R, r), kEdgeRStart, kEdgeREnd, kEdgeRStartNear,
                           kEdgeREndNear);
            bits |= bitsOf(lineOf(places[k].S, s), kEdgeSStart, kEdgeSEnd, kEdgeSStartNear,
                           kEdgeSEndNear);
        }
        edges[k] = bits;
    }
}

}  // namespace app
