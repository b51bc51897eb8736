#include "rangehint.h"

#include <QEvent>
#include <QScreen>
#include <QToolTip>

namespace Quorvanel {

RangeHint::RangeHint(QWidget *anchor)
    : QLabel(anchor, Qt::ToolTip | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput
                         | Qt::BypassGraphicsProxyWidget)
    , m_anchor(anchor)
{
    setObjectName(QStringLiteral("RangeHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // It lies over the next row for a while: clicks go through to the field there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(3);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    m_anchor->installEventFilter(this);
}

// A note about a field that is no longer on view would name nothing.
bool RangeHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_anchor && event->type() == QEvent::Hide)
        hide();
    return QLabel::eventFilter(watched, event);
}

void RangeHint::showText(const QString &text, int milliseconds)
{
    setText(text);
    adjustSize();
    QPoint at = m_anchor->mapToGlobal(QPoint(0, m_anchor->height()));
    // Kept on the anchor's screen.
    if (const QScreen *screen = m_anchor->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - width())));
        if (at.y() + height() > area.bottom())
            at.setY(m_anchor->mapToGlobal(QPoint(0, 0)).y() - height());
    }
    move(at);
    show();
    m_timer.start(milliseconds);
}

} // namespace Quorvanel
