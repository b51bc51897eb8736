#include "commandline.h"
#include "commandlineprocess.h"
#include "editsession.h"
#include "errorreport.h"
#include "messages.h"
#include "runtimeerror.h"
#include "wizardwindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <memory>

using namespace Quorvanel;

namespace {

// Not a run-time error of the file: the program could not start its window.
constexpr int NoDisplayExitCode = 1;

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

// While the toolkit connects to the display, what it says is held back: a
// display that cannot be opened ends in a fatal message and an abort, and
// the user is told in one plain line instead. Anything else it said is
// passed on once it has started.
struct HeldMessage
{
    QtMsgType type;
    QString text;
};
std::vector<HeldMessage> &heldMessages()
{
    static std::vector<HeldMessage> held;
    return held;
}
QtMessageHandler toolkitHandler = nullptr;

void holdStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        heldMessages().push_back({type, text});
        return;
    }
    const QByteArray display = qgetenv("WAYLAND_DISPLAY").isEmpty() ? qgetenv("DISPLAY") : qgetenv("WAYLAND_DISPLAY");
    std::fprintf(stderr,
                 "Quorvanel: cannot open the display \"%s\" to show the window; start it from a desktop "
                 "session, or use the command-line mode: quorvanel-cli --help\n",
                 display.isEmpty() ? qgetenv("QT_QPA_PLATFORM").constData() : display.constData());
    std::fflush(stderr);
    Q_UNUSED(context);
    // Nothing has been read or written, and the toolkit is half started:
    // end here, before it aborts.
    std::_Exit(NoDisplayExitCode);
}

void releaseStartMessages()
{
    qInstallMessageHandler(toolkitHandler);
    for (const HeldMessage &message : heldMessages())
        qt_message_output(message.type, QMessageLogContext(), message.text);
    heldMessages().clear();
}

} // namespace

int main(int argc, char *argv[])
{
    // Scripts run the command-line mode where there is no display, so it has
    // to be chosen before a QApplication would look for one.
    if (CommandLine::isRequested(argc, argv))
        return CommandLine::runProcess(argc, argv, CommandLine::Program::Window);

    if (!displayExpected()) {
        try {
            pathFromArgument(argumentText(programArguments(argc, argv)));
        } catch (const RuntimeError &error) {
            printRuntimeError(error);
            if (error.number() == RuntimeError::InvalidCall)
                std::fprintf(stderr, "Without a display, the command-line mode works: quorvanel-cli --help\n");
            return error.number();
        }
        // A usable path, but nowhere to show the window: say so rather than
        // let QApplication abort. Nothing has been read or written.
        std::fprintf(stderr,
                     "Quorvanel: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                     "Start it from a desktop session; without a display, the command-line mode works: "
                     "quorvanel-cli --help\n");
        return NoDisplayExitCode;
    }

    toolkitHandler = qInstallMessageHandler(holdStartMessage);
    QApplication app(argc, argv);
    releaseStartMessages();

    EditSession session;
    const auto startUpFailed = [&session](const RuntimeError &error) {
        session.end();
        showRuntimeError(nullptr, error);
        return error.number();
    };
    try {
        // QApplication has taken its own options out of argv.
        session.beginOpen(argumentText(programArguments(argc, argv)));
    } catch (const RuntimeError &error) {
        return startUpFailed(error);
    }
    // Built while the lock is taken, the file read and the backup written;
    // shown only once start-up is done. What it tells while it is built waits
    // too, so that an error of start-up still comes first.
    std::unique_ptr<WizardWindow> window;
    auto held = std::make_unique<Messages::Deferral>();
    try {
        window = std::make_unique<WizardWindow>(session);
        session.finishOpen();
    } catch (const RuntimeError &error) {
        held.reset();
        window.reset();
        return startUpFailed(error);
    }
    held->showHeld();

    QObject::connect(window.get(), &WizardWindow::editingEnded, [&session] { session.end(); });
    window->show();
    const int code = app.exec();
    session.end();
    // A write that failed and was not made good ends the program with its number.
    return code != 0 ? code : window->exitCode();
}
