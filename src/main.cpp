/*
 * Builds the dialogs, clock and random source before the window that uses them, so they outlive
 * it, then runs the event loop.
 */
#include <QApplication>

#include "app/frmvmfile.h"
#include "platform/qtdialogs.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    vmfm::QtDialogs dialogs;
    vmfm::SystemClock clock;
    vmfm::DefaultRandomSource random;
    vmfm::Services services{dialogs, clock, random, QCoreApplication::applicationDirPath()};
    vmfm::frmVmFile window(services);
    dialogs.setParent(&window);
    window.show();
    return app.exec();
}
