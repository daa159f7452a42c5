/*
 * Builds animated WebP or GIF files in memory from 24-bit frames of one size, behind the
 * AnimationEncoder interface. MakeAnimationEncoder picks the encoder from the path's extension.
 * The caller adds frames in order with AddFrame and then calls Finish once for the file's bytes.
 * The WebP encoder gives each frame a running timestamp that advances by frameMs. The GIF encoder
 * writes the header and loop block when it is made, then gives each frame its own palette and
 * appends the encoded bytes to a string through giflib's write callback. Failures from either
 * library are raised as platform::Error.
 */
#include "cli/AnimationFile.h"

#include <gif_lib.h>
#include <libimagequant.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstring>
#include <vector>

#include "platform/base/Error.h"
#include "platform/base/FileExtension.h"

namespace app {

namespace {

// The size checked against is the one the encoder was made with, so a caller who passes the wrong
// size at creation has every frame refused. Both encoders check before reading width times height
// pixels from the frame.
void CheckSize(const platform::Bitmap24& frame, int width, int height) {
    if (frame.Width() != width || frame.Height() != height)
        throw platform::Error("Every frame of an animation must have the first one's size");
}

// Lossless WebP frames: the pictures are flat-shaded regions, which lossless keeps exact
// and small.
class WebpEncoder final : public AnimationEncoder {
public:
    WebpEncoder(int width, int height, int frameMs) : width_(width), height_(height), frameMs_(frameMs) {
        WebPAnimEncoderOptions options;
        if (!WebPAnimEncoderOptionsInit(&options)) throw platform::Error("The WebP library does not match its header");
        // WebP takes a loop count of 0 as endless looping.
        options.anim_params.loop_count = 0;  // forever
        encoder_ = WebPAnimEncoderNew(width, height, &options);
        if (encoder_ == nullptr) throw platform::Error("Cannot start a WebP animation");
    }
    ~WebpEncoder() override { WebPAnimEncoderDelete(encoder_); }

    void AddFrame(const platform::Bitmap24& frame) override {
        CheckSize(frame, width_, height_);
        WebPConfig config;
        WebPPicture picture;
        if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
            throw platform::Error("The WebP library does not match its header");
        // Method 4 is a midpoint on libwebp's 0 to 6 scale, which trades encoding time for a
        // smaller file.
        config.lossless = 1;
        config.method = 4;
        // Lossless encoding works on ARGB samples, so the picture is asked to hold them.
        picture.use_argb = 1;
        picture.width = width_;
        picture.height = height_;
        // The raster's rows are blue, green, red, as the importer reads them.
        if (!WebPPictureImportBGR(&picture, frame.Data(), frame.Stride()))
            throw platform::Error("Out of memory for a WebP frame");
        // The picture is freed whether or not the add succeeded, so the throw below leaks nothing.
        // Each frame starts at the running timestamp: with frameMs 40 the frames start at 0, 40
        // and 80.
        const bool added = WebPAnimEncoderAdd(encoder_, &picture, timestamp_, &config) != 0;
        WebPPictureFree(&picture);
        if (!added) throw platform::Error(std::string("WebP: ") + WebPAnimEncoderGetError(encoder_));
        timestamp_ += frameMs_;
    }

    std::string Finish() override {
        WebPData data;
        WebPDataInit(&data);
        // A null frame at the current timestamp closes the last frame's time span, so the last
        // frame also lasts frameMs. After three 40 ms frames it is added at 120. Call Finish only
        // once.
        if (!WebPAnimEncoderAdd(encoder_, nullptr, timestamp_, nullptr) ||
            !WebPAnimEncoderAssemble(encoder_, &data))
            throw platform::Error(std::string("WebP: ") + WebPAnimEncoderGetError(encoder_));
        // The assembled bytes belong to data, so they are copied into the string before
        // WebPDataClear releases them.
        std::string bytes(reinterpret_cast<const char*>(data.bytes), data.size);
        WebPDataClear(&data);
        return bytes;
    }

private:
    WebPAnimEncoder* encoder_ = nullptr;
    int width_;
    int height_;
    int frameMs_;
    int timestamp_ = 0;
};

// libimagequant's objects, freed when they go.
struct LiqDeleter {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
    void operator()(liq_image* image) const { liq_image_destroy(image); }
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};
template <typename T>
using LiqPointer = std::unique_ptr<T, LiqDeleter>;

// GIF frames, each with its own palette of up to 256 colours chosen by libimagequant,
// which holds the background exactly and dithers the rest (the shading's gradients would
// otherwise show as bands), written into memory.
class GifEncoder final : public AnimationEncoder {
public:
    GifEncoder(int width, int height, int frameMs, ExactColour background)
        : width_(width), height_(height), frameMs_(frameMs), background_(background) {
        int error = 0;
        // bytes_ becomes the stream's UserData, so everything giflib writes lands in that string
        // through Write.
        gif_ = EGifOpen(&bytes_, &GifEncoder::Write, &error);
        if (gif_ == nullptr) throw platform::Error(std::string("GIF: ") + GifErrorString(error));
        // Asks for GIF89, which the application and graphics-control extensions need.
        EGifSetGifVersion(gif_, true);
        // The screen descriptor has no global colour map, because each frame carries its own.
        Check(EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr));
        // The application block that makes viewers loop the frames forever.
        static const unsigned char kLoop[3] = {1, 0, 0};
        // The NETSCAPE2.0 application block. Its 3-byte sub-block holds 1 and then a little-endian
        // loop count of 0, which means endless looping.
        Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
        Check(EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0"));
        Check(EGifPutExtensionBlock(gif_, 3, kLoop));
        Check(EGifPutExtensionTrailer(gif_));
    }
    ~GifEncoder() override {
        // Finish sets gif_ to null, so the stream is closed only if Finish never ran.
        if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
    }

    void AddFrame(const platform::Bitmap24& frame) override {
        CheckSize(frame, width_, height_);
        const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
        std::vector<liq_color> pixels(count);
        for (int y = 0; y < height_; ++y) {
            const uint8_t* row = frame.ScanLine(y);
            for (int x = 0; x < width_; ++x)
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
                    liq_color{row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
        }
        const LiqPointer<liq_attr> attr(liq_attr_create());
        if (!attr) throw platform::Error("Out of memory for a GIF frame");
        liq_set_max_colors(attr.get(), 256);
        // pixels is declared before image, so the buffer that the liq_image reads outlives it.
        const LiqPointer<liq_image> image(liq_image_create_rgba(attr.get(), pixels.data(), width_, height_, 0));
        if (!image) throw platform::Error("Out of memory for a GIF frame");
        // The background is pinned as a palette entry, so flat ground keeps its exact colour under
        // dithering.
        liq_image_add_fixed_color(image.get(), liq_color{background_.Red, background_.Green, background_.Blue, 255});
        liq_result* quantized = nullptr;
        if (liq_image_quantize(image.get(), attr.get(), &quantized) != LIQ_OK)
            throw platform::Error("GIF: the frame's colours cannot be reduced to a palette");
        const LiqPointer<liq_result> result(quantized);
        // Full dithering breaks the shading's gradients into noise instead of visible bands.
        liq_set_dithering_level(result.get(), 1.0f);
        std::vector<GifByteType> indices(count);
        if (liq_write_remapped_image(result.get(), image.get(), indices.data(), count) != LIQ_OK)
            throw platform::Error("GIF: the frame's colours cannot be reduced to a palette");
        const liq_palette* chosen = liq_get_palette(result.get());
        // The map always has 256 entries. Entries the quantizer did not fill stay black, and no
        // index points at them.
        GifColorType palette[256] = {};
        for (unsigned i = 0; i < chosen->count && i < 256; ++i)
            palette[i] = GifColorType{chosen->entries[i].r, chosen->entries[i].g, chosen->entries[i].b};
        ColorMapObject* map = GifMakeMapObject(256, palette);
        if (map == nullptr) throw platform::Error("Out of memory for a GIF frame");

        GraphicsControlBlock control{};
        // Each frame covers the whole canvas, so the previous frame never needs clearing.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        // Rounds milliseconds to the nearest hundredth of a second: 40 gives 4, 45 gives 5, 33
        // gives 3.
        control.DelayTime = (frameMs_ + 5) / 10;  // hundredths of a second
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        // Each write runs only while the previous one succeeded, so the map is freed on every path
        // before Check can throw.
        int status = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
        if (status != GIF_ERROR) status = EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map);
        for (int y = 0; y < height_ && status != GIF_ERROR; ++y)
            status = EGifPutLine(gif_, indices.data() + static_cast<size_t>(y) * static_cast<size_t>(width_), width_);
        GifFreeMapObject(map);
        Check(status);
    }

    std::string Finish() override {
        int error = 0;
        const int status = EGifCloseFile(gif_, &error);
        // gif_ is cleared before the status check, so the destructor never closes the stream a
        // second time.
        gif_ = nullptr;
        if (status == GIF_ERROR) throw platform::Error(std::string("GIF: ") + GifErrorString(error));
        return bytes_;
    }

private:
    // giflib's output callback. It appends to the string given at EGifOpen and reports the whole
    // length as written.
    static int Write(GifFileType* gif, const GifByteType* data, int length) {
        static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data),
                                                         static_cast<size_t>(length));
        return length;
    }
    void Check(int status) {
        if (status == GIF_ERROR) throw platform::Error(std::string("GIF: ") + GifErrorString(gif_->Error));
    }

    GifFileType* gif_ = nullptr;
    std::string bytes_;
    int width_;
    int height_;
    int frameMs_;
    ExactColour background_;
};

}  // namespace

// background is used only by the GIF encoder. The extension comparison is made on the lowercase
// form, so "GIF" and "gif" both match.
std::unique_ptr<AnimationEncoder> MakeAnimationEncoder(const std::string& path, int width,
                                                       int height, int frameMs,
                                                       ExactColour background) {
    const std::string extension = platform::LowerCaseExtension(path);
    if (extension == "webp") return std::make_unique<WebpEncoder>(width, height, frameMs);
    if (extension == "gif") return std::make_unique<GifEncoder>(width, height, frameMs, background);
    return nullptr;
}

}  // namespace app
