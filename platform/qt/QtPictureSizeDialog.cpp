// The picture-size dialog on Qt: an editable list of sizes, a choice of antialiasing, a
// note, OK and Cancel. The typed text is handed back as it is; the program checks it.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/qt/QtUi.h"

namespace platform::qt {

bool QtUi::ChoosePictureSize(PictureSizeChoice& choice) {
    QDialog dialog;
    dialog.setObjectName("PictureSizeDialog");
    dialog.setWindowTitle("Picture Size");
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    // Editable: a size from the list or any number typed over it.
    auto* size = new QComboBox(&dialog);
    size->setObjectName("PictureSize");
    size->setEditable(true);
    size->setInsertPolicy(QComboBox::NoInsert);
    // The size stays as typed. A list entry completing it would turn "100" into "1000",
    // and the Return that should press OK would only accept the completion.
    size->setCompleter(nullptr);
    for (const std::string& offered : choice.Sizes) size->addItem(QString::fromStdString(offered));
    size->setCurrentText(QString::fromStdString(choice.SizeText));
    size->lineEdit()->selectAll();
    form->addRow("Size in pixels:", size);

    auto* antialias = new QComboBox(&dialog);
    antialias->setObjectName("Antialias");
    antialias->addItem("None");
    for (int32_t k = 2; k <= choice.MaxAntialias; ++k)
        antialias->addItem(QString("%1 x %1 samples per pixel").arg(k));
    antialias->setCurrentIndex(std::clamp(choice.Antialias, 1, std::max(choice.MaxAntialias, 1)) - 1);
    form->addRow("Antialiasing:", antialias);

    if (!choice.Note.empty()) {
        auto* note = new QLabel(QString::fromStdString(choice.Note), &dialog);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    size->setFocus();

    if (dialog.exec() != QDialog::Accepted) return false;
    choice.SizeText = size->currentText().toStdString();
    choice.Antialias = antialias->currentIndex() + 1;
    return true;
}

}  // namespace platform::qt
