#pragma once

#include "rangehint.h"

#include <QWidget>

#include <functional>

// The field's text box leaves this much of the field's height free below it.
inline constexpr int FieldTextMarginTwips = 50;

class QKeyEvent;
class QLineEdit;

namespace Quorvanel {

// The numeric entry field: one line edit holding a value between inclusive
// limits, shown with a fixed number of decimals.
class NumberTextBox : public QWidget
{
    Q_OBJECT

public:
    // Created with the first-time defaults.
    explicit NumberTextBox(QWidget *parent = nullptr);

    double maximum() const { return m_maximum; }
    void setMaximum(double value);
    double minimum() const { return m_minimum; }
    void setMinimum(double value);
    double value() const { return m_value; }
    void setValue(double value);
    int digits() const { return m_digits; }
    void setDigits(int digits);

    QLineEdit *lineEdit() const { return m_text; }
    // What leaving the field now would make its value: the number typed so
    // far when it lies within the limits, else the value it has.
    double typedValue() const;

    // The height the text box leaves free below it, in pixels, for a field
    // laid out at another scale than the twips'; below 0: FieldTextMarginTwips.
    void setTextMargin(int pixels);

    // Shown beside the field for a few seconds when a typed number outside
    // the limits is refused; none when empty.
    void setRangeHint(const QString &hint) { m_rangeHint = hint; }
    // How long the note stays; tests shorten it.
    void setRangeHintDuration(int milliseconds) { m_rangeHintMilliseconds = milliseconds; }
    QString rangeHint() const { return m_rangeHint; }

    // A further test that a typed number within the limits must pass, such as
    // the range of the file's kind; leaving the field with a number it fails
    // goes as with one outside the limits. None: the limits alone.
    void setAccepts(std::function<bool(double)> accepts) { m_accepts = std::move(accepts); }


    // Sets the limits, the decimals and the value held before one is
    // loaded; the text stays as it is until setValue().
    void setLimits(double minimum, double maximum, int digits, double start);

signals:
    // Leaving the field refused a typed number outside the limits: the field
    // shows its value again. Raised before focusLeft.
    void refused();
    // The focus moved to another control; leave processing has finished.
    void focusLeft();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int textMargin() const;
    void leave();
    // Puts `text` in the box as the text that stands for `value`.
    void showText(const QString &text, double value);
    // Inserts text as typing it would: character by character through the key filter.
    void typeText(const QString &text);
    bool handleKey(QKeyEvent *key);

    // Set while leave processing and the focusLeft handlers run.
    bool m_leaving = false;
    double m_value = 0;
    double m_maximum = 100;
    double m_minimum = -100;
    int m_digits = 6;
    // The text last shown for a value, and that value: leaving the box with
    // this text unchanged keeps the value instead of reading the rounded text.
    QString m_shownText;
    double m_shownValue = 0;
    QLineEdit *m_text = nullptr;
    int m_textMargin = -1;
    QString m_rangeHint;
    std::function<bool(double)> m_accepts;
    int m_rangeHintMilliseconds = RangeHint::DefaultMilliseconds;
};

} // namespace Quorvanel
