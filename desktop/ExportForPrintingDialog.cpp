/*
 * Builds the dialog's controls, then runs each preview or export as a background job. Each job
 * works on a copy of the scene and of the options read from the fields at the click. The job
 * builds or writes the solid and turns every failure into status text. It returns a handler that
 * re-enables the buttons and sets the status; that handler replaces preview_ and shows_ only when
 * there is a new picture. A surface refused for crossing itself yields a map of its (r, s) domain
 * in place of the solid's picture. Preview and Export do nothing until Open has given the dialog a
 * scene.
 */
#include "desktop/ExportForPrintingDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

#include "core/solid/DomainMap.h"
#include "core/solid/SceneCrossings.h"
#include "core/solid/SolidExport.h"
#include "core/solid/SolidPreview.h"
#include "core/raster/Raster.h"
#include "platform/base/Error.h"

namespace app {

namespace {

// Formats to at most four significant digits with %.4g, so 80 gives "80" and 123.456 gives
// "123.5"; 32 bytes hold any double in this form.
std::string Short(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

// What a solid is, in one line: its box, thickness, triangles, shells and volume.
std::string Describe(const solid::SolidResult& result) {
    // For example, an 80 x 60 x 12 solid, 2 thick, one surface, 1000 triangles, one shell, volume
    // 4567.8 gives "80 x 60 x 12 mm, 2 mm thick: 1000 triangles, 1 shell, 4568 cubic mm."; the
    // surface count appears only above 1.
    std::string text = Short(result.Size[0]) + " x " + Short(result.Size[1]) + " x " + Short(result.Size[2]) +
                       " mm, " + Short(result.ThicknessMillimetres) + " mm thick" +
                       (result.Surfaces > 1 ? ", " + std::to_string(result.Surfaces) + " surfaces: " : ": ") +
                       std::to_string(result.Triangles) + " triangles, " + std::to_string(result.Shells) +
                       (result.Shells == 1 ? " shell, " : " shells, ") +
                       std::to_string(std::llround(result.VolumeCubicMillimetres)) + " cubic mm.";
    // Each warning follows the figures as a sentence of its own.
    for (const std::string& warning : result.Warnings) text += " Warning: " + warning + ".";
    return text;
}

// The refused surface's (r, s) domain with where it crosses itself, drawn at the preview's
// size (a map made larger and shrunk would lose its one-pixel lines).
platform::Bitmap24 DomainPreview(const Scene& scene, const solid::SurfaceCrossesItself& refusal) {
    const solid::CrossingReport& report = refusal.Crossings().Report;
    // Index 0 is the scene itself; any other surface is taken out as a scene of its own, so the
    // map uses that surface's r and s limits.
    const Scene surface = refusal.Surface() == 0 ? scene : solid::SurfaceAsScene(scene, refusal.Surface());
    solid::SurfaceGrid domain;
    domain.RMin = surface.RMin;
    domain.RMax = surface.RMax;
    domain.SMin = surface.SMin;
    domain.SMax = surface.SMax;
    platform::Bitmap24 picture(ExportForPrintingDialog::kPreviewWidth, ExportForPrintingDialog::kPreviewHeight);
    solid::DrawDomainMap(report, domain, true, picture);
    return picture;
}

// Appended after the refusal's reason by both Preview and Export, since both show the same map.
constexpr const char* kRefusalNote =
    " The map shows where: r across, s up; red lines where it crosses, blue dots where its normal vanishes.";

}  // namespace

ExportForPrintingDialog::ExportForPrintingDialog(platform::Ui& ui, std::string initialFolder)
    : ui_(ui), folder_(std::move(initialFolder)), job_(ui) {
    // A plain light fill gives the image control a picture of the preview's size before any job
    // has run; shows_ stays Nothing.
    preview_.SetSize(kPreviewWidth, kPreviewHeight);
    graph3d::FillImage(preview_, 248, 248, 244);
    CreateControls();
}

void ExportForPrintingDialog::CreateControls() {
    Window = ui_.CreateWindow("ExportForPrinting");
    Window->SetCaption("Export for Printing");
    Window->SetClientSize(560, 428);
    Window->SetResizable(false);
    Window->AddLabel("ThicknessLabel", {10, 13, 86, 20}, "Thickness");
    Thickness = Window->AddEdit("Thickness", {100, 10, 110, 24}, "2mm");
    Window->AddLabel("ThicknessNote", {220, 13, 330, 20}, "mm, cm, in, or a number in the surface's units");
    Window->AddLabel("PrintSizeLabel", {10, 43, 86, 20}, "Print size");
    PrintSize = Window->AddEdit("PrintSize", {100, 40, 110, 24}, "80mm");
    Window->AddLabel("PrintSizeNote", {220, 43, 330, 20}, "the longest side; empty keeps the surface's units");
    Window->AddLabel("FileLabel", {10, 73, 86, 20}, "File");
    FilePath = Window->AddEdit("FilePath", {100, 70, 340, 24}, folder_ + "solid.stl");
    BrowseButton = Window->AddButton("Browse", {450, 69, 100, 26}, "Browse...");
    Window->AddLabel("FileNote", {100, 97, 450, 20}, "STL, 3MF or OBJ, by the file's extension");
    PreviewImage = Window->AddImage("Preview", {10, 124, kPreviewWidth, kPreviewHeight});
    PreviewImage->SetPicture(&preview_);
    PreviewButton = Window->AddButton("PreviewButton", {350, 124, 120, 28}, "Preview");
    ExportButton = Window->AddButton("Export", {350, 158, 120, 28}, "Export");
    StopButton = Window->AddButton("Stop", {350, 192, 120, 28}, "Stop");
    // Under the preview, three lines high: a refusal's or a warning's text wraps.
    Status = Window->AddLabel("Status", {10, 370, 540, 54}, "");
    Window->SetTabOrder({Thickness, PrintSize, FilePath, BrowseButton, PreviewButton, ExportButton, StopButton});
    BrowseButton->SetOnClick([this] { Browse(); });
    PreviewButton->SetOnClick([this] { Preview(); });
    ExportButton->SetOnClick([this] { Export(); });
    StopButton->SetOnClick([this] { Stop(); });
    // Stop starts disabled and the other two enabled, as no job runs yet.
    ShowBusy(false);
}

void ExportForPrintingDialog::ShowBusy(bool busy) {
    PreviewButton->SetEnabled(!busy);
    ExportButton->SetEnabled(!busy);
    StopButton->SetEnabled(busy);
}

void ExportForPrintingDialog::SetStatus(const std::string& text) { Status->SetCaption(text); }

void ExportForPrintingDialog::Open(Scene scene) {
    scene_ = std::move(scene);
    Window->Show();
    // The scene is replaced even while a job runs; that job keeps the copy it took, and no new
    // preview starts until it ends.
    if (!Busy()) Preview();
}

void ExportForPrintingDialog::Browse() {
    std::string path;
    // A cancelled save dialog leaves the path field as it was.
    if (!ui_.RunSaveDialog(kSolidFilter, folder_, path)) return;
    FilePath->SetText(path);
}

void ExportForPrintingDialog::Preview() {
    if (!scene_) return;
    // The field texts are read here, at the click, not inside the job.
    solid::SolidOptions options{Thickness->Text(), PrintSize->Text()};
    SetStatus("Making the solid...");
    ShowBusy(true);
    // The scene is captured by value, so a later Open cannot change it mid-build; mutable lets
    // options.Stop point at the job's own stop flag.
    job_.Start([this, scene = *scene_, options](const std::atomic<bool>& stop) mutable -> platform::Handler {
        options.Stop = &stop;
        platform::Bitmap24 picture(kPreviewWidth, kPreviewHeight);
        std::string text;
        Shows shows = Shows::Nothing;
        try {
            const solid::BuiltSolid built = solid::BuildSolid(scene, options);
            // The stop flag reaches the drawing too, so Stop can end a slow picture.
            solid::DrawSolidPreview(built.Mesh, scene.AlfaView, scene.BetaView, picture, &stop);
            shows = Shows::Solid;
            text = "The solid: " + Describe(built.Result);
        } catch (const solid::SurfaceCrossesItself& refusal) {
            picture = DomainPreview(scene, refusal);
            shows = Shows::CrossingMap;
            text = std::string("Refused: ") + refusal.what() + "." + kRefusalNote;
        } catch (const solid::SolidStopped&) {
            text = "Stopped";
        } catch (const std::bad_alloc&) {
            text = "Out of memory";
        } catch (const std::exception& e) {
            text = e.what();
        }
        // The picture is moved into the handler; the handler alone touches preview_, shows_ and
        // the controls.
        return [this, picture = std::move(picture), text, shows]() mutable {
            ShowBusy(false);
            SetStatus(text);
            if (shows == Shows::Nothing) return;  // the last preview stays
            shows_ = shows;
            preview_ = std::move(picture);
            PreviewImage->SetPicture(&preview_);
        };
    });
}

void ExportForPrintingDialog::Export() {
    if (!scene_) return;
    const std::string path = FilePath->Text();
    // An empty path is refused at once, without starting a job or disabling the buttons.
    if (path.empty()) {
        SetStatus("Choose the file first (Browse...)");
        return;
    }
    solid::SolidOptions options{Thickness->Text(), PrintSize->Text()};
    SetStatus("Writing " + path + "...");
    ShowBusy(true);
    job_.Start([this, scene = *scene_, options, path](const std::atomic<bool>& stop) mutable -> platform::Handler {
        options.Stop = &stop;
        std::string text;
        // Only a refusal fills this; a written file leaves the last preview as it was.
        std::optional<platform::Bitmap24> map;
        try {
            const solid::SolidResult result = solid::ExportSolid(scene, path, options);
            text = "Written " + path + ": " + Describe(result);
        } catch (const solid::SurfaceCrossesItself& refusal) {
            map = DomainPreview(scene, refusal);
            text = std::string("Refused, nothing was written: ") + refusal.what() + "." + kRefusalNote;
        } catch (const solid::SolidStopped&) {
            text = "Stopped: nothing was written";
        } catch (const std::bad_alloc&) {
            text = "Out of memory: nothing was written";
        } catch (const std::exception& e) {
            text = e.what();
        }
        return [this, map = std::move(map), text]() mutable {
            ShowBusy(false);
            SetStatus(text);
            if (!map) return;
            // Set so PreviewShows reports the map that replaced the solid's picture.
            shows_ = Shows::CrossingMap;
            preview_ = std::move(*map);
            PreviewImage->SetPicture(&preview_);
        };
    });
}

}  // namespace app
