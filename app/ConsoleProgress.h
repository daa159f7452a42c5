#pragma once
// A gauge that also draws its progress as a text bar on a terminal: it stands in for the
// panel's gauge and passes every call on to it, so the panel behaves as before.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Ui.h"

namespace app {

class ConsoleProgress final : public platform::Gauge {
public:
    // Every call goes on to gauge; the bar is written to out.
    ConsoleProgress(platform::Gauge& gauge, std::FILE* out) : gauge_(gauge), out_(out) {}

    const std::string& Name() const override { return gauge_.Name(); }
    void SetVisible(bool visible) override;
    bool IsVisible() const override { return gauge_.IsVisible(); }
    void SetEnabled(bool enabled) override { gauge_.SetEnabled(enabled); }
    bool IsEnabled() const override { return gauge_.IsEnabled(); }
    platform::Rect Geometry() const override { return gauge_.Geometry(); }
    void SetFont(const std::string& family, int pixelHeight) override {
        gauge_.SetFont(family, pixelHeight);
    }
    void SetProgress(int32_t progress) override;
    int32_t Progress() const override { return gauge_.Progress(); }

    // Ends the bar's line if one is showing.
    void Finish();

private:
    void Draw();

    platform::Gauge& gauge_;
    std::FILE* out_;
    int32_t drawn_ = -1;  // the percentage on the terminal, -1 when no bar is showing
};

}  // namespace app
