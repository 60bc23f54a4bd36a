// Linkdesk's entry point: the Qt application object and the main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Dunmorrow");
    QCoreApplication::setApplicationName("Vexa Linkdesk");

    QMainWindow window;
    window.setWindowTitle(QCoreApplication::applicationName());
    window.resize(1024, 700);
    window.show();
    app.exec();
    return 0;
}
