/*
 * Tests a number entry widget through simulated keys, clicks, pastes and window changes: which
 * characters get in, when typed text becomes the value, how limits and digits act on it, and which
 * messages appear. Before a test runs, init() installs a handler that collects message texts
 * instead of opening boxes; tests that must look closer install their own over it, and cleanup()
 * takes it out again. Cases about leaving a field build a Window, call enter(), type, and then
 * move the focus, because typing alone does not change the value. Text, value and messages are
 * compared separately, since they may differ.
 */
#include "displaytext.h"
#include "messages.h"
#include "numbertextbox.h"
#include "rangehint.h"
#include "twips.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

using namespace Quorvanel;

namespace {

// The limits of a length field on the window's first page.
void makeLengthField(NumberTextBox *field)
{
    // The arguments are minimum, maximum, digits and start value. The call puts no text into the
    // field, so it stays blank until setValue() runs.
    field->setLimits(0, 99999, 3, 0);
}

// Whether the field's range note is on view: leaving it refused a number.
// The note of the field's window is up, about this field.
bool noteShown(const NumberTextBox *field)
{
    // of() may give null when the window has no note yet, so that is tested first. Comparing the
    // text keeps a visible note with another field's hint from counting.
    const RangeHint *note = RangeHint::of(field->window());
    return note && note->isVisible() && note->text() == field->rangeHint();
}

// A shown window with two fields and a button, in this focus order; `field`
// holds 2.5 and shows 2.50.
struct Window
{
    // Declared first because the initialisers below pass its address as the parent. It owns the
    // three children and deletes them with itself.
    QWidget window;
    // Creation order sets the tab order: Tab goes from `field` to `other`, and Backtab from
    // `field` wraps round to the button. lostFocusFollowsLeave() depends on both.
    NumberTextBox *field = new NumberTextBox(&window);
    NumberTextBox *other = new NumberTextBox(&window);
    QPushButton *button = new QPushButton(QStringLiteral("Next"), &window);

    Window()
    {
        field->setObjectName(QStringLiteral("BoreDepthNTB"));
        other->setObjectName(QStringLiteral("BoreSpaceNTB"));
        for (NumberTextBox *f : {field, other})
            makeLengthField(f);
        // noteShown() compares the note with this text, so the hint has to be set before a refusal
        // can be recognised.
        field->setRangeHint(QStringLiteral("out of range"));
        // There are 1440 twips to an inch, so at 96 dots per inch 1275 by 570 twips make 85 by 38
        // pixels.
        field->setGeometry(10, 10, twipsToPixelsX(1275, field), twipsToPixelsY(570, field));
        other->setGeometry(10, 60, twipsToPixelsX(1275, other), twipsToPixelsY(570, other));
        button->setGeometry(10, 110, 80, 30);
        // Strong focus accepts both Tab and clicks. The cases that leave the field by clicking the
        // button need this, and a platform's default may leave clicks out.
        button->setFocusPolicy(Qt::StrongFocus);
        // Has to come after makeLengthField(), whose start value 0 would replace the 2.5. This
        // call is also what puts text in the field.
        field->setValue(2.5);
        window.resize(300, 200);
    }

    // Shows the window with the focus in `field`.
    bool enter()
    {
        window.show();
        // A widget gets the keyboard focus only in an active window, so activation is awaited
        // before the focus is set. A timeout gives false, which callers turn into a failure with
        // QVERIFY.
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        field->setFocus();
        return QTest::qWaitFor([this] { return field->lineEdit()->hasFocus(); });
    }

    // The desktop makes the window active again once a message box has closed;
    // the offscreen platform leaves that to the test.
    bool activateAgain()
    {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// Counts what leaving a field gives: its focusLeft events.
struct LeaveCounter
{
    int lostFocus = 0;

    explicit LeaveCounter(NumberTextBox *field)
    {
        // The connection lasts as long as the field and holds this counter's address, so the
        // counter must stay in place for as long as the field may be left.
        QObject::connect(field, &NumberTextBox::focusLeft, field, [this] { ++lostFocus; });
    }
};

// Records why a widget lost the focus, to show that a case really took the focus away.
class FocusOutReasons : public QObject
{
public:
    // Tests install this after enter() and type(), so the list starts empty and holds just the
    // focus losses they cause afterwards.
    explicit FocusOutReasons(QWidget *widget) { widget->installEventFilter(this); }
    QList<Qt::FocusReason> reasons;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            reasons << static_cast<QFocusEvent *>(event)->reason();
        // Passing the event on is essential: the line edit must still see its focus loss, or the
        // recorder would change the behaviour it is there to observe.
        return false;
    }
};

// Replaces the whole text of `field` through key events.
void type(NumberTextBox *field, const QString &keys)
{
    // Deleting first means that empty `keys` leave an empty field, which the "empty" rows of
    // leaveTestsTypedNumber() use. Real key events are sent because setText() would not go through
    // the field's character filter.
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(field->lineEdit(), keys);
}

// Makes every message open the program's own modal box without a nested event
// loop: shown and active, then `whileOpen` runs, then the box is closed again.
void openBoxesBriefly(std::function<void(QMessageBox *)> whileOpen)
{
    // `whileOpen` is captured by copy, as the handler stays installed after this function has
    // returned. Whatever the callback itself refers to must live until the last message of the
    // test.
    Messages::setHandler([whileOpen](QWidget *parent, const QString &text, QMessageBox::Icon icon) {
        // The box is deleted when the handler returns, so `whileOpen` must not keep the pointer.
        const std::unique_ptr<QMessageBox> box = Messages::makeBox(parent, text, icon);
        // show() returns at once, whereas exec() would wait here for a user to close the box.
        box->show();
        // qWaitForWindowActive() would also accept the box's parent window being active.
        QVERIFY(QTest::qWaitFor([&box] { return QApplication::activeWindow() == box.get(); }));
        whileOpen(box.get());
        box->accept();
    });
}

} // namespace

// Qt Test runs the private slots as tests, and a slot with a matching _data() slot runs once per
// row. init() and cleanup() are called around each row, so no row sees the messages or handler of
// the one before.
class TestNumberTextBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void deferredMessages_data();
    void deferredMessages();

    void newField();
    void resizeLeavesRoomBelowText();

    void typedCharacters_data();
    void typedCharacters();
    void keysThatAreNotTyped_data();
    void keysThatAreNotTyped();

    void leaveTestsTypedNumber_data();
    void leaveTestsTypedNumber();
    void leaveWithoutTypingKeepsValue_data();
    void leaveWithoutTypingKeepsValue();
    void pastedTextIsTestedOnLeave();
    void menuPasteGoesThroughTheFilter();

    void setValue_data();
    void setValue();
    void limitSetters_data();
    void limitSetters();
    void numberOfDigitsSetsValueAgain_data();
    void numberOfDigitsSetsValueAgain();
    void setLimitsShowsNothing();

    void lostFocusFollowsLeave_data();
    void lostFocusFollowsLeave();
    void noLeaveOnWindowDeactivation();
    void noLeaveForPopup();
    void noLeaveWhileMessageBoxOpen();
    void lostFocusHandlerMayShowMessage();

    void messageBox_data();
    void messageBox();
    void messagesGoToTheInstalledHandler();

    void textsUsePointUnderCommaLocale();

private:
    // Texts that reached the handler from init(), oldest first. A test that installs its own
    // handler gets nothing more in here.
    QStringList m_messages;
};

void TestNumberTextBox::init()
{
    m_messages.clear();
    // Recording the text instead of showing a modal box keeps a message from halting the run.
    Messages::setHandler([this](QWidget *, const QString &text, QMessageBox::Icon) { m_messages << text; });
}

void TestNumberTextBox::cleanup()
{
    // Handlers installed by tests may refer to locals that are gone once the test has returned, so
    // none may stay in place for the next one.
    Messages::setHandler({});
}

void TestNumberTextBox::newField()
{
    NumberTextBox field;
    QCOMPARE(field.lineEdit()->objectName(), QStringLiteral("Text1"));
    // enter() relies on this proxy: it sets the focus on the field and then waits for the line
    // edit to have it.
    QCOMPARE(field.focusProxy(), field.lineEdit());
    QCOMPARE(field.minimum(), -100.0);
    QCOMPARE(field.maximum(), 100.0);
    QCOMPARE(field.value(), 0.0);
    QCOMPARE(field.digits(), 6);
    // A new field holds the value 0 but shows nothing. Value and text are separate, and the text
    // first appears with setValue().
    QVERIFY(field.lineEdit()->text().isEmpty());
}

void TestNumberTextBox::resizeLeavesRoomBelowText()
{
    // The field is placed on a hidden page, as the window places every field;
    // the toolkit reports the size to it when the page is shown.
    QWidget window;
    window.resize(300, 200);
    auto *page = new QWidget(&window);
    page->resize(300, 200);
    page->hide();
    auto *field = new NumberTextBox(page);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Twips turn into pixels by way of the screen's resolution, so the pixel sizes expected below
    // hold at 96 dots per inch alone.
    if (field->logicalDpiX() != 96 || field->logicalDpiY() != 96)
        QSKIP("sizes below are for 96 dots per inch");

    // 600 twips are 600 / 1440 * 96 = 40 pixels and 315 twips are 21. The line edit is to take the
    // full width and 3 pixels less in height, hence 18.
    field->setGeometry(30, 40, twipsToPixelsX(600, field), twipsToPixelsY(315, field));
    page->show();
    QCOMPARE(field->size(), QSize(40, 21));
    QCOMPARE(field->lineEdit()->geometry(), QRect(0, 0, 40, 18));

    // Now the page is visible, so the new size must reach the line edit at once: 40 - 3 = 37.
    field->resize(100, 40);
    QCOMPARE(field->lineEdit()->geometry(), QRect(0, 0, 100, 37));
    // The line edit's geometry is relative to the field, so moving the field must leave it as it
    // was.
    field->move(5, 5);
    QCOMPARE(field->lineEdit()->geometry(), QRect(0, 0, 100, 37));
}

void TestNumberTextBox::typedCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("result");

    QTest::newRow("number") << "" << 0 << 0 << "-12.5" << "-12.5";
    QTest::newRow("point first") << "" << 0 << 0 << ".5" << ".5";
    // At position 0 a minus or a point is taken whatever the text already holds, so "--5" and
    // ".1.5" can arise. Whether the text is a usable number is settled on leaving the field.
    QTest::newRow("second minus at start") << "-5" << 0 << 0 << "-" << "--5";
    QTest::newRow("second point at start") << "1.5" << 0 << 0 << "." << ".1.5";
    QTest::newRow("digit before minus") << "-3" << 0 << 0 << "5" << "5-3";
    // Past the start, a point is taken only if the text has none yet, and a minus is refused.
    QTest::newRow("second point later") << "1.5" << 3 << 0 << "." << "1.5";
    QTest::newRow("minus later") << "5" << 1 << 0 << "-" << "5";
    QTest::newRow("letters and blanks") << "" << 0 << 0 << "a1 b2" << "12";
    QTest::newRow("plus") << "" << 0 << 0 << "+1" << "1";
    QTest::newRow("backspace") << "12" << 2 << 0 << "\b" << "1";
    QTest::newRow("backspace at start") << "12" << 0 << 0 << "\b" << "12";
    // The selected ".5" still counts as part of the text when the new point is judged, so the key
    // is refused and the selection stays. A digit over the same selection replaces it and gives
    // "17".
    QTest::newRow("point over the only point") << "1.5" << 1 << 2 << "." << "1.5";
    QTest::newRow("minus over a selection from the start") << "12" << 0 << 2 << "-" << "-";
    QTest::newRow("digit over a selection") << "1.5" << 1 << 2 << "7" << "17";
    // A comma is the decimal point, under the rule of the point.
    QTest::newRow("comma") << "" << 0 << 0 << "1,5" << "1.5";
    QTest::newRow("comma first") << "" << 0 << 0 << ",5" << ".5";
    QTest::newRow("comma after a point") << "1.5" << 3 << 0 << "," << "1.5";
    QTest::newRow("point after a comma") << "" << 0 << 0 << "1,5.2" << "1.52";
    QTest::newRow("comma over the only point") << "1.5" << 1 << 2 << "," << "1.5";
    // The selection starts at position 0, so the start rule applies: the comma is taken, becomes a
    // point and replaces "12".
    QTest::newRow("comma over a selection from the start") << "12" << 0 << 2 << "," << ".";
}

void TestNumberTextBox::typedCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(QString, keys);
    QFETCH(QString, result);

    NumberTextBox field;
    field.lineEdit()->setText(text);
    // A length of 0 selects nothing and just puts the caret at selectionStart.
    field.lineEdit()->setSelection(selectionStart, selectionLength);
    QTest::keyClicks(field.lineEdit(), keys);
    QCOMPARE(field.lineEdit()->text(), result);
    // Typing changes the text alone; the value waits until the field is left.
    QCOMPARE(field.value(), 0.0);

    // Pasted, the same characters give what typing them gave.
    NumberTextBox pasted;
    pasted.lineEdit()->setText(text);
    pasted.lineEdit()->setSelection(selectionStart, selectionLength);
    QApplication::clipboard()->setText(keys);
    // The key press is used rather than paste(), because Ctrl+V is what the field filters. This
    // holds for the backspace rows too: a pasted "\b" has to delete a character.
    QTest::keyClick(pasted.lineEdit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pasted.lineEdit()->text(), result);
}

void TestNumberTextBox::keysThatAreNotTyped_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QString>("result");

    // Each key is pressed with the caret between 1 and 2; an empty keyText
    // sends what the test library sends for the key.
    QTest::newRow("return") << int(Qt::Key_Return) << 0 << "" << "12";
    QTest::newRow("enter") << int(Qt::Key_Enter) << 0 << "" << "12";
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "" << "12";
    // Paste types the clipboard's "5" at the caret.
    QTest::newRow("paste as Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "" << "152";
    // With Ctrl held, a letter key may carry a control code as its text, numbered by the letter's
    // place in the alphabet: V is the 22nd, so \x16. The result must be the same with and without
    // that text.
    QTest::newRow("paste as its control code") << int(Qt::Key_V) << int(Qt::ControlModifier) << "\x16"
                                               << "152";
    // Editing shortcuts are commands, not rejected characters.
    QTest::newRow("select all") << int(Qt::Key_A) << int(Qt::ControlModifier) << "\x01" << "12";
    // setText() clears the undo history, so there is nothing to undo and "12" stays.
    QTest::newRow("undo") << int(Qt::Key_Z) << int(Qt::ControlModifier) << "\x1a" << "12";
    QTest::newRow("cut without a selection") << int(Qt::Key_X) << int(Qt::ControlModifier) << "\x18"
                                             << "12";
    QTest::newRow("other control key") << int(Qt::Key_B) << int(Qt::ControlModifier) << "\x02" << "12";
    // With the caret after the 1, Backspace removes the 1 and Delete removes the 2.
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << "" << "2";
    QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << "" << "1";
    QTest::newRow("delete with its control code") << int(Qt::Key_Delete) << 0 << "\x7f" << "1";
    QTest::newRow("arrow") << int(Qt::Key_Left) << 0 << "" << "12";
    QTest::newRow("function key") << int(Qt::Key_F2) << 0 << "" << "12";
}

void TestNumberTextBox::keysThatAreNotTyped()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, keyText);
    QFETCH(QString, result);

    // The clipboard is shared by the whole application, so each row sets it anew instead of
    // relying on what an earlier test left there.
    QApplication::clipboard()->setText(QStringLiteral("5"));
    NumberTextBox field;
    field.lineEdit()->setText(QStringLiteral("12"));
    field.lineEdit()->setCursorPosition(1);
    if (keyText.isEmpty())
        QTest::keyClick(field.lineEdit(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    else
        QTest::sendKeyEvent(QTest::Click, field.lineEdit(), Qt::Key(key), keyText, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(field.lineEdit()->text(), result);
}

void TestNumberTextBox::leaveTestsTypedNumber_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("keysAtStart");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("refused");

    // keys replace the text; keysAtStart are then typed at its start.
    QTest::newRow("above, reverts") << 0.0 << "999999" << "" << "2.5" << 2.5 << true;
    // The field showed 2.50 before typing, but a refusal brings back 2.5: the old value is written
    // in its general form, without the digits setting.
    QTest::newRow("below, reverts") << 0.0 << "-5" << "" << "2.5" << 2.5 << true;
    // Both limits belong to the range, so 99999 and 0 are accepted and their text is left as
    // typed.
    QTest::newRow("equal to the maximum") << 0.0 << "99999" << "" << "99999" << 99999.0 << false;
    QTest::newRow("equal to the minimum") << 0.0 << "0" << "" << "0" << 0.0 << false;
    QTest::newRow("leading zeros kept") << 0.0 << "007" << "" << "007" << 7.0 << false;
    QTest::newRow("no pattern applied") << 0.0 << "1.23456" << "" << "1.23456" << 1.23456 << false;
    // The number is read from the start of the text as far as it goes: "5-3" gives 5, and the text
    // is kept as it is.
    QTest::newRow("digit before a minus") << 0.0 << "-3" << "5" << "5-3" << 5.0 << false;
    // Empty text counts as 0. With the limits 0 to 99999 that is accepted and the field stays
    // empty; with a minimum of 1, as in the next row, it is refused and 2.5 comes back.
    QTest::newRow("empty, 0 in range") << 0.0 << "" << "" << "" << 0.0 << false;
    QTest::newRow("empty, lower limit 1") << 1.0 << "" << "" << "2.5" << 2.5 << true;
    // A double ends near 1.8e308, so 400 nines cannot be held. They must be refused like any
    // number above the maximum.
    QTest::newRow("too many digits for a real") << 0.0 << QString(400, u'9') << "" << "2.5" << 2.5 << true;
}

void TestNumberTextBox::leaveTestsTypedNumber()
{
    QFETCH(double, minimum);
    QFETCH(QString, keys);
    QFETCH(QString, keysAtStart);
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(bool, refused);

    Window w;
    w.field->setMinimum(minimum);
    // Raising the minimum to 1 must not rewrite the text, so 2.50 is still there when typing
    // starts.
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("2.50"));
    QVERIFY(w.enter());
    // Emptied here so that the last check speaks only of messages that come from typing and
    // leaving.
    m_messages.clear();

    type(w.field, keys);
    if (!keysAtStart.isEmpty()) {
        QTest::keyClick(w.field->lineEdit(), Qt::Key_Home);
        QTest::keyClicks(w.field->lineEdit(), keysAtStart);
    }
    QTest::keyClick(w.field->lineEdit(), Qt::Key_Tab);
    QTRY_VERIFY(w.other->lineEdit()->hasFocus());
    QCOMPARE(w.field->lineEdit()->text(), text);
    QCOMPARE(w.field->value(), value);
    QCOMPARE(noteShown(w.field), refused);
    // A refusal on leaving is told by the note in the window and never by a message box, which
    // would take the focus away in the middle of the move.
    QCOMPARE(m_messages, QStringList());
}

void TestNumberTextBox::leaveWithoutTypingKeepsValue_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("valueAfter");

    // The shown text is rounded; the value is not.
    QTest::newRow("three decimals") << 3 << 0.0554 << "0.055" << 0.0554;
    QTest::newRow("no decimals") << 0 << 2.4 << "2" << 2.4;
    QTest::newRow("rounds to zero") << 3 << 0.0004 << "0.0" << 0.0004;
    // With 6 digits the number is not rounded to a fixed count of decimals but written with up to
    // 15 significant digits, which is still less than the double holds.
    QTest::newRow("general text") << 6 << 1.0 / 3 << "0.333333333333333" << 1.0 / 3;
}

void TestNumberTextBox::leaveWithoutTypingKeepsValue()
{
    QFETCH(int, digits);
    QFETCH(double, value);
    QFETCH(QString, shown);
    QFETCH(double, valueAfter);

    Window w;
    w.field->setDigits(digits);
    w.field->setValue(value);
    QCOMPARE(w.field->lineEdit()->text(), shown);
    QVERIFY(w.enter());
    // No key has changed the text, so it must not be read back. For the first row, reading "0.055"
    // would turn the stored 0.0554 into 0.055.
    QTest::keyClick(w.field->lineEdit(), Qt::Key_Tab);
    QTRY_VERIFY(w.other->lineEdit()->hasFocus());
    QCOMPARE(w.field->lineEdit()->text(), shown);
    // Exactly: a fuzzy compare would pass a value cut to 15 digits.
    QVERIFY2(w.field->value() == valueAfter, qPrintable(QString::number(w.field->value(), 'g', 17)));
}

void TestNumberTextBox::pastedTextIsTestedOnLeave()
{
    Window w;
    QVERIFY(w.enter());
    QApplication::clipboard()->setText(QStringLiteral("12abc"));
    w.field->lineEdit()->selectAll();
    // Calling paste() directly goes past the character filter, so letters can get in. Leaving then
    // reads the leading number, 12, from "12abc".
    w.field->lineEdit()->paste();
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("12abc"));
    QTest::keyClick(w.field->lineEdit(), Qt::Key_Tab);
    QTRY_VERIFY(w.other->lineEdit()->hasFocus());
    QCOMPARE(w.field->value(), 12.0);
}

// The line edit's own menu pastes unfiltered; the field's menu types the text.
void TestNumberTextBox::menuPasteGoesThroughTheFilter()
{
    Window w;
    QVERIFY(w.enter());
    // Typed one by one, the minus is taken at the start, the "a" is dropped and the comma becomes
    // a point, which gives -12.5. The text is all selected, so the 2.50 is replaced.
    QApplication::clipboard()->setText(QStringLiteral("-12a,5"));
    w.field->lineEdit()->selectAll();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2),
                                w.field->lineEdit()->mapToGlobal(QPoint(2, 2)));
    // The menu has to open without blocking: sendEvent() must return while the menu is still up,
    // or the test would never reach the lines that close it.
    QApplication::sendEvent(w.field->lineEdit(), &menuEvent);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        // The object name is the same in every language, while the visible label may be translated
        // or carry a shortcut.
        if (action->objectName() == QLatin1String("edit-paste"))
            paste = action;
    }
    QVERIFY(paste);
    paste->trigger();
    menu->close();
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("-12.5"));
}

void TestNumberTextBox::setValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("held");
    QTest::addColumn<QString>("message");

    QTest::newRow("in range") << 150.0 << "150.0" << 150.0 << "";
    QTest::newRow("maximum") << 99999.0 << "99999.0" << 99999.0 << "";
    QTest::newRow("minimum") << 0.0 << "0.0" << 0.0 << "";
    // A value outside the limits is replaced by the nearer limit and reported in a message, unlike
    // typed text, which goes back to the old value.
    QTest::newRow("above") << 100000.0 << "99999.0" << 99999.0
                           << "Entered Value is Greater Than the Maximum Value!";
    QTest::newRow("below") << -0.001 << "0.0" << 0.0 << "Entered Value is Less Than the Minimum Value!";
    // Three digits shape the text alone: 1.235 is shown while 1.23456 is held.
    QTest::newRow("full precision kept") << 1.23456 << "1.235" << 1.23456 << "";
}

void TestNumberTextBox::setValue()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(double, held);
    QFETCH(QString, message);

    NumberTextBox field;
    makeLengthField(&field);
    // Gives the field a known earlier state, text "1.0" and value 1, which the handler must still
    // find while the message is up.
    field.setValue(1);
    // The field changes only after its message box has been closed.
    QStringList seenDuringMessage;
    Messages::setHandler([&](QWidget *parent, const QString &shown, QMessageBox::Icon) {
        QCOMPARE(parent, &field);
        seenDuringMessage << shown << field.lineEdit()->text() << QString::number(field.value());
    });
    field.setValue(value);
    QCOMPARE(field.lineEdit()->text(), text);
    QCOMPARE(field.value(), held);
    // One message adds three entries: its text, then the field's text and value at that moment. No
    // message leaves the list empty, and a second one would make it too long.
    const QStringList expected = message.isEmpty() ? QStringList() : QStringList{message, "1.0", "1"};
    QCOMPARE(seenDuringMessage, expected);
}

void TestNumberTextBox::limitSetters_data()
{
    QTest::addColumn<bool>("maximum");
    QTest::addColumn<double>("limit");
    QTest::addColumn<QString>("message");

    // A limit is checked against the other limit, not against the value, so a maximum of 3 is
    // accepted while the field goes on holding 5.
    QTest::newRow("maximum below the value") << true << 3.0 << "";
    QTest::newRow("maximum equal to the minimum") << true << 0.0 << "";
    QTest::newRow("maximum below the minimum") << true << -1.0 << "Maximum Value cannot be less than Minimum Value!";
    QTest::newRow("minimum above the value") << false << 7.0 << "";
    QTest::newRow("minimum equal to the maximum") << false << 10.0 << "";
    QTest::newRow("minimum above the maximum") << false << 11.0 << "Minimum Value cannot exceed Maximum Value!";
}

void TestNumberTextBox::limitSetters()
{
    QFETCH(bool, maximum);
    QFETCH(double, limit);
    QFETCH(QString, message);

    NumberTextBox field;
    field.setLimits(0, 10, 1, 0);
    field.setValue(5);

    if (maximum)
        field.setMaximum(limit);
    else
        field.setMinimum(limit);

    const bool refused = !message.isEmpty();
    QCOMPARE(m_messages, refused ? QStringList{message} : QStringList());
    // An accepted limit takes the requested number; a refused one stays at 10 or 0. The limit that
    // was not being set must keep its old number in both cases.
    QCOMPARE(field.maximum(), maximum && !refused ? limit : 10.0);
    QCOMPARE(field.minimum(), !maximum && !refused ? limit : 0.0);
    QCOMPARE(field.value(), 5.0);
    QCOMPARE(field.lineEdit()->text(), QStringLiteral("5.0"));
}

void TestNumberTextBox::numberOfDigitsSetsValueAgain_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<QStringList>("messages");

    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would show
    // 2.67. The expected 2.68 comes from rounding the decimal digits.
    QTest::newRow("in range") << 2.675 << "2.68" << 2.675 << QStringList();
    QTest::newRow("outside the limits") << 50.0 << "10.0" << 10.0
                                        << QStringList{"Entered Value is Greater Than the Maximum Value!"};
}

void TestNumberTextBox::numberOfDigitsSetsValueAgain()
{
    QFETCH(double, stored);
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QStringList, messages);

    NumberTextBox field;
    // setLimits() holds the start value without testing it, so 50 can sit above the maximum of 10.
    // setDigits() then sets the value again, which reports it and brings it down to 10.
    field.setLimits(0, 10, 6, stored);
    field.setDigits(2);
    QCOMPARE(field.digits(), 2);
    QCOMPARE(field.lineEdit()->text(), text);
    QCOMPARE(field.value(), value);
    QCOMPARE(m_messages, messages);
}

// The limits, decimals and start value are held; the text waits for setValue().
void TestNumberTextBox::setLimitsShowsNothing()
{
    NumberTextBox field;
    field.setLimits(-5, 500, 2, 7);
    QCOMPARE(field.minimum(), -5.0);
    QCOMPARE(field.maximum(), 500.0);
    QCOMPARE(field.digits(), 2);
    QCOMPARE(field.value(), 7.0);
    QVERIFY(field.lineEdit()->text().isEmpty());
    QCOMPARE(m_messages, QStringList());
    // Setting the value to itself is not a wasted call: this is the step that makes the text
    // appear.
    field.setValue(field.value());
    QCOMPARE(field.lineEdit()->text(), displayText(7, 2));
}

void TestNumberTextBox::lostFocusFollowsLeave_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("log");

    // The log entry gives the value and then the text at the time of focusLeft. "12 12" means the
    // typed number had already been taken over when the signal came.
    const QStringList accepted{"LostFocus 12 12"};
    QTest::newRow("tab") << "12" << "tab" << accepted;
    QTest::newRow("backtab") << "12" << "backtab" << accepted;
    QTest::newRow("click on the other field") << "12" << "click other" << accepted;
    // A slot of the button must already see the new value, so focusLeft has to come before
    // clicked.
    QTest::newRow("click on the button") << "12" << "click button" << (accepted + QStringList{"clicked 12"});
    QTest::newRow("space on the button") << "12" << "space button" << (accepted + QStringList{"clicked 12"});
    // The refusal is complete before either signal is handled: both see 2.5, not the 999999 that
    // was typed.
    QTest::newRow("click on the button, out of range")
        << "999999" << "click button"
        << QStringList{"LostFocus 2.5 2.5", "clicked 2.5"};
}

void TestNumberTextBox::lostFocusFollowsLeave()
{
    QFETCH(QString, keys);
    QFETCH(QString, how);
    QFETCH(QStringList, log);

    Window w;
    QStringList seen;
    const auto state = [&w] { return QString::number(w.field->value()) + ' ' + w.field->lineEdit()->text(); };
    connect(w.field, &NumberTextBox::focusLeft, w.field, [&] { seen << "LostFocus " + state(); });
    connect(w.button, &QPushButton::clicked, w.button,
            [&] { seen << "clicked " + QString::number(w.field->value()); });
    QVERIFY(w.enter());
    type(w.field, keys);
    QCOMPARE(w.field->value(), 2.5);

    QLineEdit *text = w.field->lineEdit();
    QWidget *focusTo = w.other->lineEdit();
    if (how == "tab") {
        QTest::keyClick(text, Qt::Key_Tab);
    } else if (how == "backtab") {
        // `field` is first in the tab order, so going backwards wraps round to the button, the
        // last one.
        QTest::keyClick(text, Qt::Key_Backtab, Qt::ShiftModifier);
        focusTo = w.button;
    } else if (how == "click other") {
        QTest::mouseClick(w.other->lineEdit(), Qt::LeftButton);
    } else {
        focusTo = w.button;
        if (how == "click button") {
            QTest::mouseClick(w.button, Qt::LeftButton);
        } else {
            QTest::keyClick(text, Qt::Key_Backtab, Qt::ShiftModifier);
            // Space presses the button only once it has the focus, so the move is awaited before
            // the key is sent.
            QTRY_VERIFY(w.button->hasFocus());
            QTest::keyClick(w.button, Qt::Key_Space);
        }
    }

    QTRY_VERIFY(focusTo->hasFocus());
    QTRY_COMPARE(seen, log);
}

void TestNumberTextBox::noLeaveOnWindowDeactivation()
{
    Window w;
    LeaveCounter leaves(w.field);
    QVERIFY(w.enter());
    type(w.field, QStringLiteral("999999"));
    FocusOutReasons focusOut(w.field->lineEdit());

    // A second top-level window plays the other program: activating it takes the activation, and
    // with it the focus, from the test window.
    QWidget otherProgram;
    otherProgram.resize(100, 100);
    otherProgram.show();
    otherProgram.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&otherProgram));
    QVERIFY(!w.window.isActiveWindow());
    // Proves that the line edit did lose the focus, once and for this reason. Without it, the
    // checks below would also pass if nothing had happened.
    QCOMPARE(focusOut.reasons, QList<Qt::FocusReason>{Qt::ActiveWindowFocusReason});
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("999999"));
    QCOMPARE(w.field->value(), 2.5);
    QCOMPARE(leaves.lostFocus, 0);
    QVERIFY(!noteShown(w.field));

    // Back in the window, the focus is still in the field; leaving it now counts.
    QVERIFY(w.activateAgain());
    QTRY_VERIFY(w.field->lineEdit()->hasFocus());
    QTest::keyClick(w.field->lineEdit(), Qt::Key_Tab);
    // The text typed before the switch is still pending, so one real leave now tests 999999,
    // refuses it and brings back 2.5.
    QTRY_COMPARE(leaves.lostFocus, 1);
    QVERIFY(noteShown(w.field));
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("2.5"));
}

void TestNumberTextBox::noLeaveForPopup()
{
    Window w;
    LeaveCounter leaves(w.field);
    QVERIFY(w.enter());
    type(w.field, QStringLiteral("999999"));
    FocusOutReasons focusOut(w.field->lineEdit());

    QMenu menu(&w.window);
    menu.addAction(QStringLiteral("Copy"));
    // popup() returns at once, so the checks can run while the menu is open.
    menu.popup(w.window.mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // A popup takes the focus for a short while and gives it back, so this reason must not count
    // as leaving, though the line edit does get a focus-out event.
    QTRY_COMPARE(focusOut.reasons, QList<Qt::FocusReason>{Qt::PopupFocusReason});
    QTest::keyClick(&menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu.isVisible());

    QTRY_VERIFY(w.field->lineEdit()->hasFocus());
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("999999"));
    QCOMPARE(w.field->value(), 2.5);
    QCOMPARE(leaves.lostFocus, 0);
    QVERIFY(!noteShown(w.field));
}

void TestNumberTextBox::noLeaveWhileMessageBoxOpen()
{
    Window w;
    LeaveCounter leaves(w.field);
    QVERIFY(w.enter());
    type(w.field, QStringLiteral("999999"));
    FocusOutReasons focusOut(w.field->lineEdit());

    QString textWhileOpen;
    double valueWhileOpen = 0;
    // Starts at -1 so that the check for 0 fails if the callback never ran.
    int lostFocusWhileOpen = -1;
    openBoxesBriefly([&](QMessageBox *) {
        textWhileOpen = w.field->lineEdit()->text();
        valueWhileOpen = w.field->value();
        lostFocusWhileOpen = leaves.lostFocus;
    });
    // The handler runs inside this call, so the three variables above are filled by the time it
    // returns.
    Messages::show(w.field, QStringLiteral("Something else"));
    QCOMPARE(textWhileOpen, QStringLiteral("999999"));
    QCOMPARE(valueWhileOpen, 2.5);
    QCOMPARE(lostFocusWhileOpen, 0);
    QCOMPARE(focusOut.reasons, QList<Qt::FocusReason>{Qt::ActiveWindowFocusReason});

    QVERIFY(w.activateAgain());
    QTRY_VERIFY(w.field->lineEdit()->hasFocus());
    QCOMPARE(leaves.lostFocus, 0);
    QVERIFY(!noteShown(w.field));
    QCOMPARE(w.field->value(), 2.5);
}

void TestNumberTextBox::lostFocusHandlerMayShowMessage()
{
    Window w;
    // The text is set but never tested, so `other` shows 7 while its value is 0. If the box made
    // it count as left, the 7 would be read and the last check would fail.
    w.other->lineEdit()->setText(QStringLiteral("7"));
    LeaveCounter otherLeaves(w.other);
    int lostFocus = 0;
    connect(w.field, &NumberTextBox::focusLeft, w.field, [&] {
        ++lostFocus;
        // The message opens while the focus is still on its way from one field to the other, the
        // moment at which a second leave could be set off by mistake.
        Messages::show(w.field, QStringLiteral("Layer count changed"));
    });
    QStringList shown;
    openBoxesBriefly([&](QMessageBox *box) { shown << box->text(); });
    QVERIFY(w.enter());
    type(w.field, QStringLiteral("12"));
    QTest::keyClick(w.field->lineEdit(), Qt::Key_Tab);

    // Checked without waiting: the box must have opened and closed by the time the key click
    // returns.
    QCOMPARE(shown, QStringList{"Layer count changed"});
    QVERIFY(w.activateAgain());
    QTRY_VERIFY(w.other->lineEdit()->hasFocus());
    QCOMPARE(lostFocus, 1);
    QCOMPARE(w.field->value(), 12.0);
    // The field that took the focus was not left while the box was open.
    QCOMPARE(otherLeaves.lostFocus, 0);
    QCOMPARE(w.other->value(), 0.0);
}

void TestNumberTextBox::messageBox_data()
{
    QTest::addColumn<bool>("inWindow");
    QTest::addColumn<int>("icon");

    QTest::newRow("field's message") << true << int(QMessageBox::NoIcon);
    QTest::newRow("run-time error before any window") << false << int(QMessageBox::Critical);
}

void TestNumberTextBox::messageBox()
{
    QFETCH(bool, inWindow);
    QFETCH(int, icon);

    QWidget window;
    auto *field = new NumberTextBox(&window);
    const QString text = QStringLiteral("Entered Value is Less Than the Minimum Value!");
    // `box` is declared after `window`, so it is destroyed first and takes itself off its parent.
    // In the opposite order the window would delete the box as its child and the pointer would
    // delete it again.
    const std::unique_ptr<QMessageBox> box
        = Messages::makeBox(inWindow ? field : nullptr, text, QMessageBox::Icon(icon));
    QCOMPARE(box->windowTitle(), QStringLiteral("Quorvanel"));
    QCOMPARE(box->text(), text);
    QCOMPARE(box->icon(), QMessageBox::Icon(icon));
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    // The box belongs to the field's window rather than to the field passed in; without a widget
    // it has no parent at all.
    QCOMPARE(box->parentWidget(), inWindow ? &window : nullptr);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
}

void TestNumberTextBox::messagesGoToTheInstalledHandler()
{
    QList<QMessageBox::Icon> icons;
    // The new handler keeps the icons, which the one from init() ignores, so the test can tell
    // that the icon is passed on unchanged.
    const Messages::Handler previous = Messages::setHandler(
        [&](QWidget *, const QString &, QMessageBox::Icon icon) { icons << icon; });
    Messages::show(nullptr, QStringLiteral("one"), QMessageBox::Warning);
    QCOMPARE(icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
    // The replaced handler must not be called as well: a message goes to one handler.
    QCOMPARE(m_messages, QStringList());

    // The handler it replaced is handed back whole, so a test can restore it.
    QVERIFY(previous);
    previous(nullptr, QStringLiteral("two"), QMessageBox::NoIcon);
    QCOMPARE(m_messages, QStringList{"two"});
}

void TestNumberTextBox::textsUsePointUnderCommaLocale()
{
    // A QLocale built without arguments is a copy of the current default, which makes it possible
    // to put it back later.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A failed check returns from the function early; the guard restores the locale even then, so
    // later tests do not run with a comma.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));

    Window w;
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("2.50"));
    // Shows that neither a decimal comma nor a thousands separator gets in: German formatting
    // would write 1.234,568.
    w.field->setValue(1234.5678);
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("1234.568"));
    w.field->setDigits(6);
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("1234.5678"));

    QVERIFY(w.enter());
    type(w.field, QStringLiteral("1,5"));
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("1.5"));
    type(w.field, QStringLiteral("12.75"));
    QTest::keyClick(w.field->lineEdit(), Qt::Key_Tab);
    QTRY_VERIFY(w.other->lineEdit()->hasFocus());
    // Reading the text must use the point as well. Under German rules the point separates
    // thousands, so 12.75 could be misread or refused.
    QCOMPARE(w.field->value(), 12.75);

    // A rejected entry reverts to the general text of the last value.
    w.field->lineEdit()->setFocus();
    QTRY_VERIFY(w.field->lineEdit()->hasFocus());
    type(w.field, QStringLiteral("999999"));
    QTest::keyClick(w.field->lineEdit(), Qt::Key_Tab);
    QTRY_VERIFY(w.other->lineEdit()->hasFocus());
    // The value brought back is the last one accepted, 12.75, and not one of those set earlier in
    // the test.
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("12.75"));
}

void TestNumberTextBox::deferredMessages_data()
{
    QTest::addColumn<bool>("shown"); // showHeld() called, else the deferral just ends

    QTest::newRow("shown when held ones are let go") << true;
    QTest::newRow("dropped when the deferral ends") << false;
}

// Held boxes come in their order, each with the informative line it had;
// after the deferral every box goes straight through again.
void TestNumberTextBox::deferredMessages()
{
    QFETCH(bool, shown);
    QStringList seen;
    Messages::setHandler([&seen](QWidget *, const QString &text, QMessageBox::Icon) {
        seen << text + QLatin1Char('/') + Messages::informativeText();
    });
    {
        Messages::Deferral deferral;
        {
            // The context ends with the inner block, before any held message is shown. "first"
            // must therefore be stored together with its line, and "second" must not get one.
            const Messages::Context context(QStringLiteral("field one"));
            Messages::show(nullptr, QStringLiteral("first"));
        }
        Messages::show(nullptr, QStringLiteral("second"), QMessageBox::Warning);
        // Nothing may reach the handler while the deferral lasts and showHeld() has not been
        // called.
        QCOMPARE(seen, QStringList());
        if (shown)
            deferral.showHeld();
        QCOMPARE(seen, shown ? QStringList({"first/field one", "second/"}) : QStringList());
    }
    Messages::show(nullptr, QStringLiteral("after"));
    QCOMPARE(seen.last(), QStringLiteral("after/"));
    // Two held messages and the later one make 3; if the held ones were dropped, only "after" is
    // left.
    QCOMPARE(seen.size(), shown ? 3 : 1);
}

// The generated main() creates the application object that widgets need. The test class is defined
// in this source file, so its moc output has to be included here.
QTEST_MAIN(TestNumberTextBox)
#include "tst_numbertextbox.moc"
