#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace Quorvanel {

// Every message box of the program goes through here: modal, OK only, titled
// "Quorvanel". Tests install a handler that records instead of blocking.
namespace Messages {

using Handler = std::function<void(QWidget *parent, const QString &text, QMessageBox::Icon icon)>;

void show(QWidget *parent, const QString &text, QMessageBox::Icon icon = QMessageBox::NoIcon);

// The box that show() runs when no handler is installed, built but not yet
// shown, with the informative line of the current Context.
std::unique_ptr<QMessageBox> makeBox(QWidget *parent, const QString &text, QMessageBox::Icon icon);

// While a Context lives, every box shown adds its text as the informative
// line: the window uses it to say which field a field's message is about.
class Context
{
public:
    explicit Context(const QString &informative);
    ~Context();
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;

private:
    QString m_previous;
};

// A modal question with one button per choice. Returns the index of the choice
// taken; `escape` when the box is closed, and Enter takes `escape` too.
// Tests install a chooser that answers instead of blocking.
using Chooser = std::function<int(QWidget *parent, const QString &text, const QStringList &choices)>;
int choose(QWidget *parent, const QString &text, const QString &informative,
           const QStringList &choices, int escape);
Chooser setChooser(Chooser chooser);

// The informative line of the innermost Context; empty outside any.
QString informativeText();

// Installs `handler` (an empty one restores the real message box) and returns
// the one it replaces.
Handler setHandler(Handler handler);

// While it lives, every box is held back instead of shown, with its
// informative line. showHeld() shows them in the order they came; boxes still
// held when it goes are dropped.
class Deferral
{
public:
    Deferral();
    ~Deferral();
    Deferral(const Deferral &) = delete;
    Deferral &operator=(const Deferral &) = delete;

    void showHeld();

private:
    struct Held
    {
        QPointer<QWidget> parent;
        QString text;
        QMessageBox::Icon icon;
        QString informative;
    };
    void stopHolding();

    std::vector<Held> m_held;
    Handler m_previous;
    bool m_holding = true;
};

} // namespace Messages

} // namespace Quorvanel
