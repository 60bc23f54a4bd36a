// The start-up benchmark's reference: an empty Qt main window, shown at
// the size and place of Linkdesk's first window, and nothing else.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1000, 600);
    window.move(100, 100);
    window.show();
    return app.exec();
}
