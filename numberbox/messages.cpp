#include "messages.h"

#include <QWidget>

namespace {

void showBox(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QStringLiteral("Quorvanel"), text, QMessageBox::Ok,
                    parent ? parent->window() : nullptr);
    box.exec();
}

Messages::Handler &currentHandler()
{
    static Messages::Handler handler = showBox;
    return handler;
}

} // namespace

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
