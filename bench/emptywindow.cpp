// The smallest Qt Widgets program with a window: what start-up is measured
// against. With --label the window holds one caption, which starts the font
// system as any window with text must.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    if (app.arguments().contains(QStringLiteral("--label")))
        new QLabel(QStringLiteral("Borehole depth"), &window);
    window.show();
    return app.exec();
}
