#include "numbertextbox.h"

#include "displaytext.h"
#include "keyfilter.h"
#include "messages.h"
#include "numbertext.h"
#include "rangehint.h"
#include "twips.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <optional>

namespace {

constexpr double DefaultMinimum = -100;
constexpr double DefaultMaximum = 100;
constexpr double DefaultValue = 0;
constexpr bool DefaultEnabled = true;
constexpr int DefaultDigits = 6;

// The text box leaves this much of the field's height free below it.
constexpr int TextMarginTwips = 50;

// The focus moved to another control, not to a popup, a message box or another program.
bool isLeave(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

// Tab moves the focus and Delete edits the text; neither is a typed character.
bool isCharacter(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return false;
    default:
        return !key->text().isEmpty();
    }
}

QVariant setting(const QVariantMap &settings, const QString &name)
{
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

std::optional<double> toReal(const QVariant &stored)
{
    bool ok = false;
    const double value = stored.canConvert<double>() ? stored.toDouble(&ok) : 0;
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<int> toInteger(const QVariant &stored)
{
    bool ok = false;
    const int value = stored.canConvert<int>() ? stored.toInt(&ok) : 0;
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<bool> toBoolean(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    const QString text = stored.toString().trimmed();
    if (const std::optional<double> number = toReal(text))
        return *number != 0;
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// An absent setting gives `fallback`; one that does not convert leaves `target` as it was.
template <typename T>
void readSetting(const QVariantMap &settings, const QString &name, T fallback, T &target,
                 std::optional<T> (*convert)(const QVariant &))
{
    const QVariant stored = setting(settings, name);
    if (!stored.isValid())
        target = fallback;
    else if (const std::optional<T> value = convert(stored))
        target = *value;
}

} // namespace

NumberTextBox::NumberTextBox(QWidget *parent)
    : QWidget(parent)
    , m_text(new QLineEdit(this))
{
    m_text->setObjectName(QStringLiteral("Text1"));
    setFocusProxy(m_text);
    m_text->installEventFilter(this);
    initProperties();
}

void NumberTextBox::setMaximumValue(double vNewValue)
{
    if (vNewValue < m_minimum) {
        Messages::show(this, QStringLiteral("Maximum Value cannot be less than Minimum Value!"));
        return;
    }
    m_maximum = vNewValue;
    emit propertyChanged(QStringLiteral("MaximumValue"));
}

void NumberTextBox::setMinimumValue(double vNewValue)
{
    if (vNewValue > m_maximum) {
        Messages::show(this, QStringLiteral("Minimum Value cannot exceed Maximum Value!"));
        return;
    }
    m_minimum = vNewValue;
    emit propertyChanged(QStringLiteral("MinimumValue"));
}

void NumberTextBox::setValue(double vNewValue)
{
    if (vNewValue < m_minimum) {
        Messages::show(this, QStringLiteral("Entered Value is Less Than the Minimum Value!"));
        m_value = m_minimum;
    } else if (vNewValue > m_maximum) {
        Messages::show(this, QStringLiteral("Entered Value is Greater Than the Maximum Value!"));
        m_value = m_maximum;
    } else {
        m_value = vNewValue;
    }
    m_text->setText(displayText(m_value, m_digits));
    emit propertyChanged(QStringLiteral("Value"));
}

bool NumberTextBox::Enabled() const
{
    return m_text->isEnabledTo(this);
}

void NumberTextBox::setEnabledText(bool New_Enabled)
{
    m_text->setEnabled(New_Enabled);
    emit propertyChanged(QStringLiteral("Enabled"));
}

void NumberTextBox::setNumberOfDigits(int New_NumberOfDigits)
{
    m_digits = New_NumberOfDigits;
    setValue(m_value);
    emit propertyChanged(QStringLiteral("NumberOfDigits"));
}

void NumberTextBox::initProperties()
{
    m_minimum = DefaultMinimum;
    m_maximum = DefaultMaximum;
    m_value = DefaultValue;
    m_digits = DefaultDigits;
}

void NumberTextBox::readProperties(const QVariantMap &settings)
{
    readSetting(settings, QStringLiteral("MinimumValue"), DefaultMinimum, m_minimum, toReal);
    readSetting(settings, QStringLiteral("MaximumValue"), DefaultMaximum, m_maximum, toReal);
    readSetting(settings, QStringLiteral("Value"), DefaultValue, m_value, toReal);
    bool enabled = Enabled();
    readSetting(settings, QStringLiteral("Enabled"), DefaultEnabled, enabled, toBoolean);
    m_text->setEnabled(enabled);
    readSetting(settings, QStringLiteral("NumberOfDigits"), DefaultDigits, m_digits, toInteger);
}

QVariantMap NumberTextBox::writeProperties() const
{
    QVariantMap settings;
    const auto write = [&settings](const QString &name, const auto &value, const auto &fallback) {
        if (value != fallback)
            settings.insert(name, value);
    };
    write(QStringLiteral("MinimumValue"), m_minimum, DefaultMinimum);
    write(QStringLiteral("MaximumValue"), m_maximum, DefaultMaximum);
    write(QStringLiteral("Value"), m_value, DefaultValue);
    write(QStringLiteral("Enabled"), Enabled(), DefaultEnabled);
    write(QStringLiteral("NumberOfDigits"), m_digits, DefaultDigits);
    return settings;
}

void NumberTextBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_text->setGeometry(0, 0, width(), qMax(0, height() - twipsToPixelsY(TextMarginTwips, this)));
}

bool NumberTextBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_text)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!isCharacter(key))
            return false;
        const int caret = m_text->hasSelectedText() ? m_text->selectionStart() : m_text->cursorPosition();
        if (keyPasses(key->text().front().unicode(), caret, m_text->text()))
            return false;
        event->accept();
        emit BadKey();
        return true;
    }
    if (event->type() == QEvent::FocusOut && isLeave(static_cast<QFocusEvent *>(event)->reason())
        && !m_leaving) {
        m_leaving = true;
        leave();
        emit LostFocus();
        m_leaving = false;
    }
    return false;
}

void NumberTextBox::leave()
{
    const double typed = leadingNumber(m_text->text());
    const bool belowMinimum = typed < m_minimum;
    if (belowMinimum || typed > m_maximum) {
        bool SetToLimit = false;
        emit BadValue(SetToLimit);
        const double shown = SetToLimit ? (belowMinimum ? m_minimum : m_maximum) : m_value;
        m_text->setText(generalText(shown));
        if (!m_rangeHint.isEmpty()) {
            if (!m_hint)
                m_hint = new RangeHint(this);
            m_hint->showText(m_rangeHint);
        }
    }
    m_value = leadingNumber(m_text->text());
}
