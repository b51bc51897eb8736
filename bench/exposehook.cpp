// Preloaded (LD_PRELOAD) into the program under measurement, so that the
// program itself needs no benchmark code. It ends the process with ExposedExit
// once the first window is exposed and that expose event has been handled,
// which paints the window's widgets.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>

#include <unistd.h>

namespace {

constexpr int ExposedExit = 42;

class ExposeWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !m_seen) {
            const QWindow *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                m_seen = true;
                // Queued, so it runs after the expose event has painted the window.
                QMetaObject::invokeMethod(
                    this, [] { _exit(ExposedExit); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

void watchForExpose()
{
    QCoreApplication::instance()->installEventFilter(
        new ExposeWatcher(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForExpose)
