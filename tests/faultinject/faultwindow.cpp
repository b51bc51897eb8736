// The window's run as the program makes it, driven to its end for the fault
// injection: start-up as main does it, an edit, Complete or Cancel, and the
// window closed as a user closes it after a failed write. Boxes go to
// standard error; a file changed on disk is written over. The exit code is
// the one the program ends with.
//   faultwindow Complete|Cancel FILE

#include "errorreport.h"
#include "messages.h"
#include "editsession.h"
#include "numbertextbox.h"
#include "runtimeerror.h"
#include "wizardwindow.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>
#include <memory>

using namespace Quorvanel;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 100;
    const bool complete = qstrcmp(argv[1], "Complete") == 0;
    Messages::setHandler([](QWidget *, const QString &text, QMessageBox::Icon) {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
    });
    Messages::setChooser([](QWidget *, const QString &, const QStringList &) { return 0; });

    EditSession session;
    const auto failed = [&session](const RuntimeError &error) {
        session.end();
        printRuntimeError(error);
        return error.number();
    };
    try {
        session.beginOpen(QLatin1Char('"') + QString::fromLocal8Bit(argv[2]) + QLatin1Char('"'));
    } catch (const RuntimeError &error) {
        return failed(error);
    }
    std::unique_ptr<WizardWindow> window;
    try {
        window = std::make_unique<WizardWindow>(session);
        session.finishOpen();
    } catch (const RuntimeError &error) {
        window.reset();
        return failed(error);
    }
    QObject::connect(window.get(), &WizardWindow::editingEnded, [&session] { session.end(); });
    window->show();
    QCoreApplication::processEvents();
    if (complete)
        window->field(Control::BoreDepthNTB)->setValue(120);
    const char *button = complete ? "CompleteButton" : "CancelButton";
    window->findChild<QPushButton *>(QLatin1String(button))->click();
    if (window->isVisible())
        window->close();
    session.end();
    return window->exitCode();
}
