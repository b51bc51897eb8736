#include "commandline.h"
#include "commandlineprocess.h"
#include "errorreport.h"
#include "frmquorvanel.h"
#include "module1.h"
#include "runtimeerror.h"

#include <QApplication>

#include <cstdio>

namespace {

// QApplication aborts where no display can be opened; X11 and Wayland say
// where theirs is through the environment.
bool displayExpected()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    return false;
#else
    return true;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    // Scripts run the command-line mode where there is no display, so it has
    // to be chosen before a QApplication would look for one.
    if (CommandLine::isRequested(argc, argv))
        return CommandLine::runProcess(argc, argv);

    if (!displayExpected()) {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        try {
            Module1::pathFromArgument(Module1::argumentText(arguments));
        } catch (const RuntimeError &error) {
            printRuntimeError(error);
            std::fprintf(stderr, "Without a display, the command-line mode works: quorvanel-cli --help\n");
            return error.number();
        }
    }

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
