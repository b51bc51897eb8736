#include "commandline.h"
#include "commandlineprocess.h"
#include "errorreport.h"
#include "frmquorvanel.h"
#include "module1.h"
#include "runtimeerror.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Scripts run the command-line mode where there is no display, so it has
    // to be chosen before a QApplication would look for one.
    if (CommandLine::isRequested(argc, argv))
        return CommandLine::runProcess(argc, argv);

    QApplication app(argc, argv);

    try {
        Module1::StartUp(Module1::argumentText(app.arguments()));
    } catch (const RuntimeError &error) {
        Module1::EndSession();
        showRuntimeError(nullptr, error);
        return error.number();
    }

    frmQuorvanel window;
    QObject::connect(&window, &frmQuorvanel::programFailed, &app, &QCoreApplication::exit);
    window.show();
    const int code = app.exec();
    Module1::EndSession();
    return code;
}
