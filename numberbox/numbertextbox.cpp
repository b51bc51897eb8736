#include "numbertextbox.h"

#include "displaytext.h"
#include "keyfilter.h"
#include "messages.h"
#include "numbertext.h"
#include "rangehint.h"
#include "twips.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <optional>

namespace Quorvanel {

namespace {

constexpr double DefaultMinimum = -100;
constexpr double DefaultMaximum = 100;
constexpr double DefaultValue = 0;
constexpr bool DefaultEnabled = true;
constexpr int DefaultDigits = 6;

constexpr char16_t Backspace = 8;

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

// Editing shortcuts arrive with a control character as their text; they are
// commands, not typed characters. Paste is handled apart.
bool isEditingShortcut(const QKeyEvent *key)
{
    for (QKeySequence::StandardKey shortcut : {QKeySequence::SelectAll, QKeySequence::Copy,
                                               QKeySequence::Cut, QKeySequence::Undo,
                                               QKeySequence::Redo}) {
        if (key->matches(shortcut))
            return true;
    }
    return false;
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
    // Dropped text would bypass the key filter.
    m_text->setAcceptDrops(false);
    m_text->installEventFilter(this);
    initProperties();
}

void NumberTextBox::setMaximum(double value)
{
    if (value < m_minimum) {
        Messages::show(this, QStringLiteral("Maximum Value cannot be less than Minimum Value!"));
        return;
    }
    m_maximum = value;
    emit propertyChanged(QStringLiteral("MaximumValue"));
}

void NumberTextBox::setMinimum(double value)
{
    if (value > m_maximum) {
        Messages::show(this, QStringLiteral("Minimum Value cannot exceed Maximum Value!"));
        return;
    }
    m_minimum = value;
    emit propertyChanged(QStringLiteral("MinimumValue"));
}

void NumberTextBox::setValue(double value)
{
    if (value < m_minimum) {
        Messages::show(this, QStringLiteral("Entered Value is Less Than the Minimum Value!"));
        m_value = m_minimum;
    } else if (value > m_maximum) {
        Messages::show(this, QStringLiteral("Entered Value is Greater Than the Maximum Value!"));
        m_value = m_maximum;
    } else {
        m_value = value;
    }
    showText(displayText(m_value, m_digits), m_value);
    emit propertyChanged(QStringLiteral("Value"));
}

bool NumberTextBox::Enabled() const
{
    return m_text->isEnabledTo(this);
}

void NumberTextBox::setFieldEnabled(bool New_Enabled)
{
    m_text->setEnabled(New_Enabled);
    emit propertyChanged(QStringLiteral("Enabled"));
}

void NumberTextBox::setDigits(int digits)
{
    m_digits = digits;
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

void NumberTextBox::setTextMargin(int pixels)
{
    m_textMargin = pixels;
    m_text->setGeometry(0, 0, width(), qMax(0, height() - textMargin()));
}

int NumberTextBox::textMargin() const
{
    return m_textMargin >= 0 ? m_textMargin : twipsToPixelsY(FieldTextMarginTwips, this);
}

void NumberTextBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_text->setGeometry(0, 0, width(), qMax(0, height() - textMargin()));
}

bool NumberTextBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_text)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return handleKey(static_cast<QKeyEvent *>(event));
    case QEvent::ContextMenu: {
        // The menu's Paste goes through the key filter like Ctrl+V.
        QMenu *menu = m_text->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (QAction *action : menu->actions()) {
            // The menu's own Paste is the action wired to QLineEdit::paste, by
            // pointer or, in some Qt versions, by name.
            const bool paste = disconnect(action, &QAction::triggered, m_text, &QLineEdit::paste)
                || disconnect(action, SIGNAL(triggered()), m_text, SLOT(paste()));
            if (paste) {
                action->setObjectName(QStringLiteral("edit-paste"));
                connect(action, &QAction::triggered, this,
                        [this] { typeText(QGuiApplication::clipboard()->text()); });
            }
        }
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection on X11.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
            && QGuiApplication::clipboard()->supportsSelection()) {
            m_text->deselect();
            typeText(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        return false;
    case QEvent::FocusOut:
        if (isLeave(static_cast<QFocusEvent *>(event)->reason()) && !m_leaving) {
            m_leaving = true;
            leave();
            emit focusLeft();
            m_leaving = false;
        }
        return false;
    default:
        return false;
    }
}

// Returns whether the key was dealt with here rather than by the line edit.
bool NumberTextBox::handleKey(QKeyEvent *key)
{
    if (key->matches(QKeySequence::Paste)) {
        typeText(QGuiApplication::clipboard()->text());
        return true;
    }
    if (isEditingShortcut(key) || !isCharacter(key))
        return false;
    const char16_t character = key->text().front().unicode();
    const char16_t typed = decimalPointFor(character);
    const int caret = m_text->hasSelectedText() ? m_text->selectionStart() : m_text->cursorPosition();
    if (!keyPasses(typed, caret, m_text->text())) {
        key->accept();
        emit BadKey();
        return true;
    }
    if (typed == character)
        return false;
    m_text->insert(QString(QChar(typed)));
    return true;
}

void NumberTextBox::typeText(const QString &text)
{
    for (const QChar c : text) {
        const char16_t typed = decimalPointFor(c.unicode());
        const int caret = m_text->hasSelectedText() ? m_text->selectionStart() : m_text->cursorPosition();
        if (!keyPasses(typed, caret, m_text->text()))
            emit BadKey();
        else if (typed == Backspace)
            m_text->backspace();
        else
            m_text->insert(QString(QChar(typed)));
    }
}

void NumberTextBox::showText(const QString &text, double value)
{
    m_text->setText(text);
    m_shownText = text;
    m_shownValue = value;
}

void NumberTextBox::leave()
{
    const double typed = leadingNumber(m_text->text());
    const bool belowMinimum = typed < m_minimum;
    const bool aboveMaximum = typed > m_maximum;
    if (belowMinimum || aboveMaximum || (m_accepts && !m_accepts(typed))) {
        bool SetToLimit = false;
        emit BadValue(SetToLimit);
        const bool toLimit = SetToLimit && (belowMinimum || aboveMaximum);
        const double shown = toLimit ? (belowMinimum ? m_minimum : m_maximum) : m_value;
        showText(generalText(shown), shown);
        if (!m_rangeHint.isEmpty())
            RangeHint::show(this, m_rangeHint, m_rangeHintMilliseconds);
    }
    // A text the user did not change stands for its value exactly, not for
    // what its rounded digits parse to.
    if (m_text->text() == m_shownText) {
        m_value = m_shownValue;
    } else {
        m_value = leadingNumber(m_text->text());
        m_shownText = m_text->text();
        m_shownValue = m_value;
    }
}

} // namespace Quorvanel
