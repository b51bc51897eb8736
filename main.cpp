#include "commandline.h"
#include "commandlineprocess.h"
#include "errorreport.h"
#include "frmquorvanel.h"
#include "module1.h"
#include "runtimeerror.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    // Scripts run the command-line mode where there is no display, so it has
    // to be chosen before a QApplication would look for one.
    if (CommandLine::isRequested(argc, argv))
        return CommandLine::runProcess(argc, argv);

    QApplication app(argc, argv);

    const auto startUpFailed = [](const RuntimeError &error) {
        Module1::EndSession();
        showRuntimeError(nullptr, error);
        return error.number();
    };
    try {
        Module1::BeginStartUp(Module1::argumentText(app.arguments()));
    } catch (const RuntimeError &error) {
        return startUpFailed(error);
    }
    // Built while the lock is being taken; shown only once start-up is done.
    std::unique_ptr<frmQuorvanel> window;
    if (Module1::StartUpReadAll())
        window = std::make_unique<frmQuorvanel>();
    try {
        Module1::FinishStartUp();
    } catch (const RuntimeError &error) {
        window.reset();
        return startUpFailed(error);
    }

    QObject::connect(window.get(), &frmQuorvanel::programFailed, &app, &QCoreApplication::exit);
    window->show();
    const int code = app.exec();
    Module1::EndSession();
    return code;
}
