#include "commandline.h"
#include "errorreport.h"
#include "frmquorvanel.h"
#include "module1.h"
#include "runtimeerror.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Scripts run the command-line mode where there is no display, so it has
    // to be chosen before a QApplication would look for one.
    if (CommandLine::isRequested(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANEL_VERSION));
        QTextStream out(stdout);
        QTextStream err(stderr);
        return CommandLine::run(QCoreApplication::arguments(), out, err);
    }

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
