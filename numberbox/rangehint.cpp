#include "rangehint.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QToolTip>

namespace Quorvanel {

namespace {

// Pixels between the note and the field it is about.
constexpr int Gap = 2;

QRect rectIn(const QWidget *window, const QWidget *widget)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// Screen readers take the note for an alert, which they read out when it shows.
QAccessibleInterface *noteAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(RangeHint::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

RangeHint::RangeHint(QWidget *window)
    : QLabel(window)
{
    static const bool alertRole = [] {
        QAccessible::installFactory(noteAccessible);
        return true;
    }();
    Q_UNUSED(alertRole);
    setObjectName(QStringLiteral("RangeHint"));
    // It may lie over another row for a while: clicks go through to the control there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setPalette(QToolTip::palette());
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(3);
    hide();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    window->installEventFilter(this);
    // The focus may move onto the place where the note lies.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (isVisible())
            place();
    });
}

// The window's controls move the focus as they go with it.
RangeHint::~RangeHint()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

RangeHint *RangeHint::of(const QWidget *window)
{
    return window ? window->findChild<RangeHint *>(QStringLiteral("RangeHint"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

RangeHint *RangeHint::show(QWidget *field, const QString &text, int milliseconds)
{
    QWidget *window = field->window();
    RangeHint *note = of(window);
    if (!note)
        note = new RangeHint(window);
    note->setAnchor(field);
    note->setText(text);
    note->setAccessibleName(text);
    note->adjustSize();
    note->place();
    note->raise();
    note->QWidget::show();
    note->m_timer.start(milliseconds);
    QAccessibleEvent alert(note, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    return note;
}

void RangeHint::setAnchor(QWidget *field)
{
    if (m_anchor == field)
        return;
    if (m_anchor)
        m_anchor->removeEventFilter(this);
    m_anchor = field;
    m_anchor->installEventFilter(this);
}

void RangeHint::place()
{
    QWidget *window = parentWidget();
    if (!m_anchor || !window)
        return;
    const QRect field = rectIn(window, m_anchor);
    const QWidget *focus = QApplication::focusWidget();
    const QRect focused = focus && focus->window() == window ? rectIn(window, focus) : QRect();
    const QPoint places[] = {
        {field.left(), field.bottom() + 1 + Gap},
        {field.left(), field.top() - Gap - height()},
        {field.right() + 1 + Gap, field.top()},
        {field.left() - Gap - width(), field.top()},
    };
    QPoint chosen = places[0];
    for (const QPoint &at : places) {
        const QRect there(at, size());
        if (window->rect().contains(there) && !there.intersects(focused)) {
            chosen = at;
            break;
        }
    }
    // Within the window, as far as it is wide enough.
    chosen.setX(qBound(0, chosen.x(), qMax(0, window->width() - width())));
    chosen.setY(qBound(0, chosen.y(), qMax(0, window->height() - height())));
    move(chosen);
}

bool RangeHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_anchor && event->type() == QEvent::Hide) {
        // A note about a field that is no longer on view would name nothing.
        hide();
    } else if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    return QLabel::eventFilter(watched, event);
}

} // namespace Quorvanel
