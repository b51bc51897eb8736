/*
 * Shows message boxes through a replaceable handler: show() passes the text to the current
 * handler, which by default builds a modal box with makeBox() and runs it until closed. The
 * handler and the informative text are static and shared by all callers. A Context swaps in its
 * text and restores the former one when destroyed, so nested Contexts must end in reverse order.
 */
#include "messages.h"

#include <QWidget>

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
    // An empty handler brings the default box back, so the stored handler can be called without a
    // test.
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
