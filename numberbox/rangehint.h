#pragma once

#include <QLabel>
#include <QTimer>

namespace Quorvanel {

// A note shown beside a widget for a few seconds, drawn like a tooltip. It
// never takes the focus nor activates its window, so that it cannot disturb
// the focus move that caused it, and clicks pass through it.
class RangeHint : public QLabel
{
    Q_OBJECT

public:
    static constexpr int DefaultMilliseconds = 4000;

    explicit RangeHint(QWidget *anchor);

    // Shows `text` just below the anchor for `milliseconds`, replacing a note
    // already shown.
    void showText(const QString &text, int milliseconds = DefaultMilliseconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_anchor;
    QTimer m_timer;
};

} // namespace Quorvanel
