#include "frmquorvanel.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    frmQuorvanel window;
    window.show();
    return app.exec();
}
