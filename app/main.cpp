/*
 * Creates the terminal layer, then shows the main window and runs the event loop.
 */
#include <QApplication>
#include <cstdio>

#include "app/TfMain.h"
#include "platform/DataDir.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::unique_ptr<TerminalSdk> terminal;
    try {
        terminal = makeTerminalSdk(dataDir().toStdString());  // COM links live with the program's files
    } catch (const std::exception& error) {
        std::fprintf(stderr, "yoklama: cannot create the terminal layer: %s\n", error.what());
        // No window opens when the terminal layer cannot be built; status 1 reports it.
        return 1;
    }
    TfMain window(std::move(terminal));
    window.show();
    return application.exec();
}
