/*
 * Sends message boxes through replaceable functions, so that a caller can record, answer or hold
 * them instead of having them shown. show() passes its text to the current handler, by default one
 * that runs a modal box, while choose() asks a separate chooser first. Handler, chooser and
 * informative line are shared by the whole program, and the setters return the old value for the
 * caller to put back. Context and Deferral put theirs back on destruction, so overlapping ones
 * must end in reverse order.
 */
#include "messages.h"

#include <QPushButton>
#include <QWidget>

namespace Quorvanel {

namespace {

void showBox(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    Messages::makeBox(parent, text, icon)->exec();
}

Messages::Handler &currentHandler()
{
    static Messages::Handler handler = showBox;
    return handler;
}

QString &currentInformative()
{
    static QString informative;
    return informative;
}

Messages::Chooser &currentChooser()
{
    static Messages::Chooser chooser;
    return chooser;
}

} // namespace

int Messages::choose(QWidget *parent, const QString &text, const QString &informative,
                     const QStringList &choices, int escape)
{
    // A chooser gets neither the informative line nor `escape`, and its answer is returned
    // unchecked.
    if (const Chooser chooser = currentChooser())
        return chooser(parent, text, choices);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quorvanel"), text, QMessageBox::NoButton,
                    parent ? parent->window() : nullptr);
    box.setWindowModality(Qt::ApplicationModal);
    box.setInformativeText(informative);
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons.append(box.addButton(choice, QMessageBox::AcceptRole));
    // Enter takes the choice that Esc takes, so that a key pressed out of habit
    // answers nothing the user did not read.
    if (escape >= 0 && escape < buttons.size()) {
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons[escape]));
        box.setEscapeButton(buttons[escape]);
    }
    box.exec();
    const int taken = int(buttons.indexOf(box.clickedButton()));
    // indexOf gives -1 when none of the choices was clicked, and `escape` then stands in, even if
    // it is itself out of range.
    return taken < 0 ? escape : taken;
}

Messages::Chooser Messages::setChooser(Chooser chooser)
{
    Chooser previous = currentChooser();
    currentChooser() = std::move(chooser);
    return previous;
}

std::unique_ptr<QMessageBox> Messages::makeBox(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    auto box = std::make_unique<QMessageBox>(icon, QStringLiteral("Quorvanel"), text, QMessageBox::Ok,
                                             parent ? parent->window() : nullptr);
    box->setWindowModality(Qt::ApplicationModal);
    box->setInformativeText(currentInformative());
    return box;
}

void Messages::show(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    // A copy, so that a handler may replace itself while it runs.
    const Handler handler = currentHandler();
    handler(parent, text, icon);
}

Messages::Handler Messages::setHandler(Handler handler)
{
    Handler previous = currentHandler();
    // An empty handler brings showBox back, so show() can call the handler without testing it.
    currentHandler() = handler ? std::move(handler) : Handler(showBox);
    return previous;
}

Messages::Context::Context(const QString &informative) : m_previous(currentInformative())
{
    currentInformative() = informative;
}

Messages::Context::~Context()
{
    currentInformative() = m_previous;
}

QString Messages::informativeText()
{
    return currentInformative();
}

Messages::Deferral::Deferral()
    : m_previous(setHandler([this](QWidget *parent, const QString &text, QMessageBox::Icon icon) {
          // The informative line is kept with the box because the Context around the call may have
          // ended before showHeld() runs.
          m_held.push_back({parent, text, icon, currentInformative()});
      }))
{
}

// Boxes still held here are dropped without being shown.
Messages::Deferral::~Deferral()
{
    stopHolding();
}

void Messages::Deferral::stopHolding()
{
    // Restores once only, so the destructor cannot undo a handler set after showHeld().
    if (m_holding) {
        m_holding = false;
        setHandler(m_previous);
    }
}

void Messages::Deferral::showHeld()
{
    // Must come first, or show() below would put the boxes back into m_held.
    stopHolding();
    const std::vector<Held> held = std::move(m_held);
    m_held.clear();
    for (const Held &box : held) {
        const Context context(box.informative);
        show(box.parent, box.text, box.icon);
    }
}

} // namespace Quorvanel
