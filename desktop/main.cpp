// The desktop program: the Qt backend of the Ui and the application on it.
#include <QApplication>

#include "desktop/Application.h"
#include "platform/qt/QtUi.h"

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    platform::qt::QtUi ui;
    app::Application application(ui);
    return ui.Run();
}
