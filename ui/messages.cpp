#include "messages.h"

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

} // namespace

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
          m_held.push_back({parent, text, icon, currentInformative()});
      }))
{
}

Messages::Deferral::~Deferral()
{
    stopHolding();
}

void Messages::Deferral::stopHolding()
{
    if (m_holding) {
        m_holding = false;
        setHandler(m_previous);
    }
}

void Messages::Deferral::showHeld()
{
    stopHolding();
    const std::vector<Held> held = std::move(m_held);
    m_held.clear();
    for (const Held &box : held) {
        const Context context(box.informative);
        show(box.parent, box.text, box.icon);
    }
}

} // namespace Quorvanel
