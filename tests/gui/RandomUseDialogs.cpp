// How the random-use driver answers the dialogs: a file from the scratch folder's offers
// (good, bad, missing, in a folder that is not there or cannot be written), a colour, a
// picture size, or Cancel; message boxes are read and closed.
#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <array>

#include "gui/RandomUseDriver.h"

namespace {

// What a file dialog is for, from its filters.
enum class FileKind { Scene, Mesh, Picture, Texture, Other };

FileKind KindOf(const QStringList& filters) {
    const QString all = filters.join(' ');
    if (all.contains("*.json")) return FileKind::Scene;
    if (all.contains("*.obj")) return FileKind::Mesh;
    if (all.contains("supported files")) return FileKind::Texture;
    if (all.contains("*.png")) return FileKind::Picture;
    return FileKind::Other;
}

}  // namespace

std::string RandomUseDriver::ChooseFile(bool save, const QStringList& filters) {
    auto pick = [&](auto const& pool) { return std::string(pool[dialogRandom_() % pool.size()]); };
    switch (KindOf(filters)) {
        case FileKind::Scene: {
            if (save) {
                static constexpr std::array kNames = {"scene_a.json", "scene_b.json", "scene_c",
                                                      "gone/scene.json", "readonly/scene.json",
                                                      "scene_a.json"};
                return pick(kNames);
            }
            static constexpr std::array kNames = {"scene_a.json", "scene_b.json", "scene_c.json",
                                                  "broken.json", "empty.json", "missing.json",
                                                  "scene_a.json", "scene_b.json"};
            return pick(kNames);
        }
        case FileKind::Mesh: {
            static constexpr std::array kNames = {"mesh.obj", "mesh.stl", "mesh.ply", "mesh",
                                                  "gone/mesh.obj"};
            return pick(kNames);
        }
        case FileKind::Picture: {
            static constexpr std::array kNames = {"pic.png", "pic.bmp", "pic", "pic.txt",
                                                  "gone/pic.png", "readonly/pic.png"};
            return pick(kNames);
        }
        case FileKind::Texture: {
            static constexpr std::array kNames = {"TEXTURE.bmp", "small.png", "TEXTURE.bmp",
                                                  "small.png", "broken.png", "missing.png",
                                                  "notes.txt"};
            return pick(kNames);
        }
        default: return "other";
    }
}

void RandomUseDriver::AnswerDialog(QWidget& widget, bool lastChance) {
    if (auto* box = qobject_cast<QMessageBox*>(&widget)) {
        const std::string caption = box->windowTitle().toStdString();
        const std::string text = box->text().toStdString();
        boxesThisStep_.emplace_back(caption, text);
        ++errorBoxes_;
        ++errorBoxTexts_[caption + ": " + text.substr(0, text.find('\n'))];
        // The question before a file is replaced: Yes or No; any other box: its button.
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        QAbstractButton* no = box->button(QMessageBox::No);
        if (yes != nullptr && no != nullptr)
            (dialogRandom_() % 3 == 0 && !lastChance ? no : yes)->click();
        else if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
        return;
    }
    auto* dialog = qobject_cast<QDialog*>(&widget);
    if (dialog == nullptr) {
        widget.close();
        return;
    }
    const bool forced = !forcedFile_.empty();
    const bool cancel = lastChance || (!forced && dialogRandom_() % 7 == 0);
    if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
        const bool save = files->acceptMode() == QFileDialog::AcceptSave;
        const QStringList filters = files->nameFilters();
        const std::string name = forced ? forcedFile_ : ChooseFile(save, filters);
        Note(std::string("  ") + (save ? "save" : "open") + " dialog: " + (cancel ? "cancel" : name));
        if (cancel) return dialog->reject();
        // The mesh is walked on the event loop's thread (reported, not mended here).
        if (KindOf(filters) == FileKind::Mesh) meshExportStep_ = true;
        if (!filters.isEmpty() && !forced)
            files->selectNameFilter(filters[static_cast<int>(dialogRandom_() % filters.size())]);
        // Typed into the name field, as a user may type a whole path.
        auto* typed = files->findChild<QLineEdit*>("fileNameEdit");
        if (typed == nullptr) {
            Note("  the file dialog has no name field");
            return dialog->reject();
        }
        typed->setText(QString::fromStdString(Path(name)));
        dialog->accept();  // through QDialog: the file dialog checks the name as its OK does
        return;
    }
    if (auto* colours = qobject_cast<QColorDialog*>(dialog)) {
        const QColor colour(static_cast<int>(dialogRandom_() % 256), static_cast<int>(dialogRandom_() % 256),
                            static_cast<int>(dialogRandom_() % 256));
        Note("  colour dialog: " + (cancel ? std::string("cancel") : colour.name().toStdString()));
        if (cancel) return dialog->reject();
        colours->setCurrentColor(colour);
        colours->accept();
        return;
    }
    if (dialog->objectName() == "PictureSizeDialog") {
        // Sizes a quick test can draw, and texts that are no size.
        static constexpr std::array kSizes = {"500", "500", "100", "16", "250", "abc",
                                              "15",  "8001", " 300 ", "1000", ""};
        const std::string size = forced ? "500" : kSizes[dialogRandom_() % kSizes.size()];
        const int antialias = forced ? 0 : static_cast<int>(dialogRandom_() % 3);
        Note("  picture size: " + (cancel ? std::string("cancel")
                                          : "\"" + size + "\" antialias " + std::to_string(antialias + 1)));
        if (cancel) return dialog->reject();
        if (auto* field = dialog->findChild<QComboBox*>("PictureSize")) field->setCurrentText(QString::fromStdString(size));
        if (auto* smooth = dialog->findChild<QComboBox*>("Antialias")) smooth->setCurrentIndex(antialias);
        dialog->accept();
        return;
    }
    // A help page, or a dialog this driver does not know: closed.
    Note("  dialog \"" + dialog->windowTitle().toStdString() + "\": closed");
    dialog->reject();
}
