/*
 * Filters what is typed or pasted into a line edit and turns it into a number when the focus
 * leaves. Key presses, the menu's Paste and the middle button pass through eventFilter(), which
 * admits characters by keyPasses(); FocusOut runs leave(), which takes the typed number or
 * restores the old value. The last text shown and the exact value behind it are kept as a pair, so
 * an unedited text never costs precision.
 */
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

namespace Quorvanel {

namespace {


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
}

void NumberTextBox::setMaximum(double value)
{
    // A refused limit leaves the old one in force. An accepted one does not touch the value: with
    // 80 held, a new maximum of 50 leaves 80 until setValue() runs.
    if (value < m_minimum) {
        Messages::show(this, QStringLiteral("Maximum Value cannot be less than Minimum Value!"));
        return;
    }
    m_maximum = value;
}

void NumberTextBox::setMinimum(double value)
{
    if (value > m_maximum) {
        Messages::show(this, QStringLiteral("Minimum Value cannot exceed Maximum Value!"));
        return;
    }
    m_minimum = value;
}

void NumberTextBox::setValue(double value)
{
    // A value outside the limits is reported first and then replaced by the nearer limit; a value
    // equal to a limit passes unreported.
    if (value < m_minimum) {
        Messages::show(this, QStringLiteral("Entered Value is Less Than the Minimum Value!"));
        m_value = m_minimum;
    } else if (value > m_maximum) {
        Messages::show(this, QStringLiteral("Entered Value is Greater Than the Maximum Value!"));
        m_value = m_maximum;
    } else {
        m_value = value;
    }
    // The pair keeps the unrounded value: if 1.23456 is shown as 1.23, leaving the box untouched
    // still gives 1.23456.
    showText(displayText(m_value, m_digits), m_value);
}

void NumberTextBox::setDigits(int digits)
{
    m_digits = digits;
    // Going through setValue() redraws the text with the new decimals, and also reports and clamps
    // a value that setLimits() left outside the limits.
    setValue(m_value);
}

void NumberTextBox::setLimits(double minimum, double maximum, int digits, double start)
{
    // Stored without checks or messages, unlike the single setters, so the caller must pass a
    // minimum no greater than the maximum.
    m_minimum = minimum;
    m_maximum = maximum;
    m_digits = digits;
    m_value = start;
}

void NumberTextBox::setTextMargin(int pixels)
{
    m_textMargin = pixels;
    // Before the field has been given a size there is nothing to lay out; resizeEvent() applies
    // the margin later.
    if (testAttribute(Qt::WA_Resized))
        m_text->setGeometry(0, 0, width(), qMax(0, height() - textMargin()));
}

int NumberTextBox::textMargin() const
{
    return m_textMargin >= 0 ? m_textMargin : twipsToPixelsY(FieldTextMarginTwips, this);
}

void NumberTextBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A field lower than its margin gets a text box of height 0, not a negative one.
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
        // popup() returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (QAction *action : menu->actions()) {
            // The menu's own Paste is the action wired to QLineEdit::paste, by
            // pointer or, in some Qt versions, by name.
            const bool paste = disconnect(action, &QAction::triggered, m_text, &QLineEdit::paste)
                || disconnect(action, SIGNAL(triggered()), m_text, SLOT(paste()));
            // disconnect() succeeds only where the connection existed, so the same call finds the
            // Paste action and detaches its unfiltered slot.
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
            // Without this, the first inserted character would replace the selected text.
            m_text->deselect();
            typeText(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        return false;
    case QEvent::FocusOut:
        if (isLeave(static_cast<QFocusEvent *>(event)->reason()) && !m_leaving) {
            // Handlers of refused() and focusLeft() may move the focus again; the flag keeps that
            // from starting a second leave within the first.
            m_leaving = true;
            leave();
            emit focusLeft();
            m_leaving = false;
        }
        // The line edit still needs the event for its own work, such as hiding the cursor.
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
    // Typing replaces the selection, so its start is the place that counts: with "12" wholly
    // selected the caret is 0, and a minus may replace it.
    const int caret = m_text->hasSelectedText() ? m_text->selectionStart() : m_text->cursorPosition();
    if (!keyPasses(typed, caret, m_text->text())) {
        // Accepting the refused key keeps it from travelling on to the parent widgets.
        key->accept();
        return true;
    }
    // An unchanged character is left to the line edit; only a comma is inserted from here, as a
    // point.
    if (typed == character)
        return false;
    m_text->insert(QString(QChar(typed)));
    return true;
}

void NumberTextBox::typeText(const QString &text)
{
    // Text and caret are read anew for each character, since each insertion changes both. Pasting
    // "1,5x" into an empty box gives "1.5": the comma becomes a point and the x is skipped.
    for (const QChar c : text) {
        const char16_t typed = decimalPointFor(c.unicode());
        const int caret = m_text->hasSelectedText() ? m_text->selectionStart() : m_text->cursorPosition();
        if (!keyPasses(typed, caret, m_text->text()))
            continue;
        if (typed == Backspace)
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

double NumberTextBox::typedValue() const
{
    // Unedited text returns the exact value; edited text is parsed without changing the field.
    if (m_text->text() == m_shownText)
        return m_shownValue;
    const double typed = leadingNumber(m_text->text());
    return typed < m_minimum || typed > m_maximum ? m_value : typed;
}

void NumberTextBox::leave()
{
    // With limits 0 to 100 and a value of 7, typing 250 shows 7 again and emits refused(). Empty
    // text reads as 0, so it is refused where the limits exclude 0.
    const double typed = leadingNumber(m_text->text());
    if (typed < m_minimum || typed > m_maximum || (m_accepts && !m_accepts(typed))) {
        showText(generalText(m_value), m_value);
        if (!m_rangeHint.isEmpty())
            RangeHint::show(this, m_rangeHint, m_rangeHintMilliseconds);
        emit refused();
    }
    // A text the user did not change stands for its value exactly, not for
    // what its rounded digits parse to.
    if (m_text->text() == m_shownText) {
        // After a refusal the text matches too, because showText() has just set it, so the old
        // value stays.
        m_value = m_shownValue;
    } else {
        m_value = leadingNumber(m_text->text());
        // Recording the new pair makes a second leave with the same text take the stored value
        // without parsing it again.
        m_shownText = m_text->text();
        m_shownValue = m_value;
    }
}

} // namespace Quorvanel
