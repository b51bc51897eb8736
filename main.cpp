#include "errorreport.h"
#include "frmquorvanel.h"
#include "module1.h"
#include "runtimeerror.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    try {
        Module1::StartUp(Module1::argumentText(app.arguments()));
    } catch (const RuntimeError &error) {
        showRuntimeError(nullptr, error);
        return error.number();
    }

    frmQuorvanel window;
    QObject::connect(&window, &frmQuorvanel::programFailed, &app, &QCoreApplication::exit);
    window.show();
    return app.exec();
}
