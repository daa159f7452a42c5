// The picture-size dialog on real Qt widgets (offscreen): what it shows first, a typed size
// and a chosen antialiasing handed back unchecked, and a cancel that changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "platform/qt/QtUi.h"

namespace platform::qt {
namespace {

// Acts on the next modal picture-size dialog from the event loop that shows it.
class DialogUser {
public:
    explicit DialogUser(std::function<void(QDialog&)> act) : act_(std::move(act)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog->objectName() != "PictureSizeDialog") return;
            timer_.stop();
            act_(*dialog);
        });
        timer_.start();
    }

private:
    std::function<void(QDialog&)> act_;
    QTimer timer_;
};

PictureSizeChoice Offered() {
    PictureSizeChoice choice;
    choice.SizeText = "500";
    choice.Sizes = {"500", "1000", "2000"};
    choice.Note = "500 saves the picture on screen.";
    choice.Antialias = 1;
    choice.MaxAntialias = 4;
    return choice;
}

TEST(QtPictureSizeDialog, HandsBackTheTypedSizeAndTheChosenAntialiasing) {
    QtUi ui;
    QString shownSize;
    int listed = 0;
    int antialiasChoices = 0;
    QString title;
    DialogUser user([&](QDialog& dialog) {
        auto* size = dialog.findChild<QComboBox*>("PictureSize");
        auto* antialias = dialog.findChild<QComboBox*>("Antialias");
        ASSERT_NE(size, nullptr);
        ASSERT_NE(antialias, nullptr);
        title = dialog.windowTitle();
        shownSize = size->currentText();
        listed = size->count();
        antialiasChoices = antialias->count();
        size->lineEdit()->setText(" 1234x");  // passed on as typed; the program checks it
        antialias->setCurrentIndex(2);
        dialog.accept();
    });
    PictureSizeChoice choice = Offered();
    ASSERT_TRUE(ui.ChoosePictureSize(choice));
    EXPECT_EQ(title, "Picture Size");
    EXPECT_EQ(shownSize, "500");
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(antialiasChoices, 4);
    EXPECT_EQ(choice.SizeText, " 1234x");
    EXPECT_EQ(choice.Antialias, 3);
}

TEST(QtPictureSizeDialog, ASizeFromTheListIsHandedBack) {
    QtUi ui;
    DialogUser user([&](QDialog& dialog) {
        dialog.findChild<QComboBox*>("PictureSize")->setCurrentIndex(2);
        dialog.accept();
    });
    PictureSizeChoice choice = Offered();
    ASSERT_TRUE(ui.ChoosePictureSize(choice));
    EXPECT_EQ(choice.SizeText, "2000");
    EXPECT_EQ(choice.Antialias, 1);
}

// A size typed into the field and Return: OK is pressed with the size as typed, even where
// the typed text begins a size of the list ("100" of "1000"). A dialog still open a while
// later is cancelled, so the test fails instead of waiting.
TEST(QtPictureSizeDialog, ReturnAfterATypedSizePressesOkWithThatSize) {
    for (const char* typed : {"750", "100", "20"}) {
        SCOPED_TRACE(typed);
        QtUi ui;
        DialogUser user([&](QDialog& dialog) {
            auto* size = dialog.findChild<QComboBox*>("PictureSize");
            size->lineEdit()->selectAll();
            QTest::keyClicks(size, typed);
            QTest::keyClick(size, Qt::Key_Return);
            QTimer::singleShot(2000, &dialog, &QDialog::reject);
        });
        PictureSizeChoice choice = Offered();
        ASSERT_TRUE(ui.ChoosePictureSize(choice));
        EXPECT_EQ(choice.SizeText, typed);
    }
}

TEST(QtPictureSizeDialog, CancelLeavesTheChoiceAsItWas) {
    QtUi ui;
    DialogUser user([&](QDialog& dialog) {
        dialog.findChild<QComboBox*>("PictureSize")->lineEdit()->setText("4000");
        dialog.reject();
    });
    PictureSizeChoice choice = Offered();
    EXPECT_FALSE(ui.ChoosePictureSize(choice));
    EXPECT_EQ(choice.SizeText, "500");
    EXPECT_EQ(choice.Antialias, 1);
}

}  // namespace
}  // namespace platform::qt
