#pragma once

// For the hooks preloaded (LD_PRELOAD) into a program under measurement: runs
// an action once the program's first window is exposed and that expose event
// has been handled, which paints the window's widgets.

#include "hookexit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>

namespace Quorvanel {

class ExposeWatcher : public QObject
{
public:
    using Action = void (*)();

    ExposeWatcher(Action action, QObject *parent) : QObject(parent), m_action(action) {}

    // Call from a Q_COREAPP_STARTUP_FUNCTION.
    static void install(Action action)
    {
        QCoreApplication::instance()->installEventFilter(
            new ExposeWatcher(action, QCoreApplication::instance()));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !m_seen) {
            const QWindow *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                m_seen = true;
                // Queued, so it runs after the expose event has painted the window.
                QMetaObject::invokeMethod(this, m_action, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    Action m_action;
    bool m_seen = false;
};

} // namespace Quorvanel
