// Updater's entry point: the dialog with the folder and language of the
// command line, the package started at once, then the event loop.
#include "updater/calc_fw_update_ms_dialog.h"
#include "updater/command_line.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const UpdaterArguments arguments = parseUpdaterArguments(QApplication::arguments());
    auto *dialog = new CCalcFWUpdateMSDialog(arguments.folder, arguments.language);
    dialog->show();
    dialog->startUpdate();
    const int result = app.exec();
    delete dialog;
    return result;
}
