#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace Quorvanel {

// The note shown beside a field for a few seconds when a typed number is
// refused. A window has one: a new note replaces the one shown. It lies on the
// window, in the window's font, so that it moves with it; it takes no focus
// and lets clicks through, and it keeps clear of the control that has the
// focus.
class RangeHint : public QLabel
{
    Q_OBJECT

public:
    static constexpr int DefaultMilliseconds = 4000;

    // Shows `text` beside `field` in the field's window for `milliseconds`,
    // and tells screen readers of it.
    static RangeHint *show(QWidget *field, const QString &text, int milliseconds = DefaultMilliseconds);
    // The note of a window; nullptr while it has shown none.
    static RangeHint *of(const QWidget *window);

    ~RangeHint() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit RangeHint(QWidget *window);
    void setAnchor(QWidget *field);
    // Below the field, else above it, right or left of it: the first place
    // inside the window that leaves the focused control free.
    void place();

    QPointer<QWidget> m_anchor;
    QTimer m_timer;
};

} // namespace Quorvanel
