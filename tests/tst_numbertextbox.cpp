#include "messages.h"
#include "numbertextbox.h"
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

// Stored settings of a length field on the window's first page.
const QVariantMap LengthField{{"minimumvalue", 0}, {"maximumvalue", 99999}, {"numberofdigits", 3}};

// A shown window with two fields and a button, in this focus order; `field`
// holds 2.5 and shows 2.50.
struct Window
{
    QWidget window;
    NumberTextBox *field = new NumberTextBox(&window);
    NumberTextBox *other = new NumberTextBox(&window);
    QPushButton *button = new QPushButton(QStringLiteral("Next"), &window);

    Window()
    {
        field->setObjectName(QStringLiteral("BoreDepthNTB"));
        other->setObjectName(QStringLiteral("BoreSpaceNTB"));
        for (NumberTextBox *f : {field, other})
            f->readProperties(LengthField);
        field->setGeometry(10, 10, twipsToPixelsX(1275, field), twipsToPixelsY(570, field));
        other->setGeometry(10, 60, twipsToPixelsX(1275, other), twipsToPixelsY(570, other));
        button->setGeometry(10, 110, 80, 30);
        button->setFocusPolicy(Qt::StrongFocus);
        field->setValue(2.5);
        window.resize(300, 200);
    }

    // Shows the window with the focus in `field`.
    bool enter()
    {
        window.show();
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

// Counts what leaving a field gives: its BadValue and LostFocus events.
struct LeaveCounter
{
    int badValues = 0;
    int lostFocus = 0;

    explicit LeaveCounter(NumberTextBox *field)
    {
        QObject::connect(field, &NumberTextBox::BadValue, field, [this](bool &) { ++badValues; });
        QObject::connect(field, &NumberTextBox::focusLeft, field, [this] { ++lostFocus; });
    }
};

// Records why a widget lost the focus, to show that a case really took the focus away.
class FocusOutReasons : public QObject
{
public:
    explicit FocusOutReasons(QWidget *widget) { widget->installEventFilter(this); }
    QList<Qt::FocusReason> reasons;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            reasons << static_cast<QFocusEvent *>(event)->reason();
        return false;
    }
};

// Replaces the whole text of `field` through key events.
void type(NumberTextBox *field, const QString &keys)
{
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(field->lineEdit(), keys);
}

// Makes every message open the program's own modal box without a nested event
// loop: shown and active, then `whileOpen` runs, then the box is closed again.
void openBoxesBriefly(std::function<void(QMessageBox *)> whileOpen)
{
    Messages::setHandler([whileOpen](QWidget *parent, const QString &text, QMessageBox::Icon icon) {
        const std::unique_ptr<QMessageBox> box = Messages::makeBox(parent, text, icon);
        box->show();
        // qWaitForWindowActive() would also accept the box's parent window being active.
        QVERIFY(QTest::qWaitFor([&box] { return QApplication::activeWindow() == box.get(); }));
        whileOpen(box.get());
        box->accept();
    });
}

} // namespace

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
    void badValueSeesOffendingText();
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
    void enabledIsTextBoxState();

    void readProperties_data();
    void readProperties();
    void writeProperties();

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
    QStringList m_messages;
};

void TestNumberTextBox::init()
{
    m_messages.clear();
    Messages::setHandler([this](QWidget *, const QString &text, QMessageBox::Icon) { m_messages << text; });
}

void TestNumberTextBox::cleanup()
{
    Messages::setHandler({});
}

void TestNumberTextBox::newField()
{
    NumberTextBox field;
    QCOMPARE(field.lineEdit()->objectName(), QStringLiteral("Text1"));
    QCOMPARE(field.focusProxy(), field.lineEdit());
    QCOMPARE(field.minimum(), -100.0);
    QCOMPARE(field.maximum(), 100.0);
    QCOMPARE(field.value(), 0.0);
    QCOMPARE(field.digits(), 6);
    QVERIFY(field.Enabled());
    QVERIFY(field.lineEdit()->text().isEmpty());

    // A stored value is held, but only the Value setter writes a text.
    field.readProperties({{"value", 5}});
    QCOMPARE(field.value(), 5.0);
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
    if (field->logicalDpiX() != 96 || field->logicalDpiY() != 96)
        QSKIP("sizes below are for 96 dots per inch");

    field->setGeometry(30, 40, twipsToPixelsX(600, field), twipsToPixelsY(315, field));
    page->show();
    QCOMPARE(field->size(), QSize(40, 21));
    QCOMPARE(field->lineEdit()->geometry(), QRect(0, 0, 40, 18));

    field->resize(100, 40);
    QCOMPARE(field->lineEdit()->geometry(), QRect(0, 0, 100, 37));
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
    QTest::addColumn<int>("badKeys");

    QTest::newRow("number") << "" << 0 << 0 << "-12.5" << "-12.5" << 0;
    QTest::newRow("point first") << "" << 0 << 0 << ".5" << ".5" << 0;
    QTest::newRow("second minus at start") << "-5" << 0 << 0 << "-" << "--5" << 0;
    QTest::newRow("second point at start") << "1.5" << 0 << 0 << "." << ".1.5" << 0;
    QTest::newRow("digit before minus") << "-3" << 0 << 0 << "5" << "5-3" << 0;
    QTest::newRow("second point later") << "1.5" << 3 << 0 << "." << "1.5" << 1;
    QTest::newRow("minus later") << "5" << 1 << 0 << "-" << "5" << 1;
    QTest::newRow("letters and blanks") << "" << 0 << 0 << "a1 b2" << "12" << 3;
    QTest::newRow("plus") << "" << 0 << 0 << "+1" << "1" << 1;
    QTest::newRow("backspace") << "12" << 2 << 0 << "\b" << "1" << 0;
    QTest::newRow("backspace at start") << "12" << 0 << 0 << "\b" << "12" << 0;
    QTest::newRow("point over the only point") << "1.5" << 1 << 2 << "." << "1.5" << 1;
    QTest::newRow("minus over a selection from the start") << "12" << 0 << 2 << "-" << "-" << 0;
    QTest::newRow("digit over a selection") << "1.5" << 1 << 2 << "7" << "17" << 0;
    // A comma is the decimal point, under the rule of the point.
    QTest::newRow("comma") << "" << 0 << 0 << "1,5" << "1.5" << 0;
    QTest::newRow("comma first") << "" << 0 << 0 << ",5" << ".5" << 0;
    QTest::newRow("comma after a point") << "1.5" << 3 << 0 << "," << "1.5" << 1;
    QTest::newRow("point after a comma") << "" << 0 << 0 << "1,5.2" << "1.52" << 1;
    QTest::newRow("comma over the only point") << "1.5" << 1 << 2 << "," << "1.5" << 1;
    QTest::newRow("comma over a selection from the start") << "12" << 0 << 2 << "," << "." << 0;
}

void TestNumberTextBox::typedCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(QString, keys);
    QFETCH(QString, result);
    QFETCH(int, badKeys);

    NumberTextBox field;
    QSignalSpy badKey(&field, &NumberTextBox::BadKey);
    QSignalSpy changed(&field, &NumberTextBox::propertyChanged);
    field.lineEdit()->setText(text);
    field.lineEdit()->setSelection(selectionStart, selectionLength);
    QTest::keyClicks(field.lineEdit(), keys);
    QCOMPARE(field.lineEdit()->text(), result);
    QCOMPARE(badKey.count(), badKeys);
    QCOMPARE(field.value(), 0.0);
    QCOMPARE(changed.count(), 0);

    // Pasted, the same characters give what typing them gave.
    NumberTextBox pasted;
    QSignalSpy pastedBadKey(&pasted, &NumberTextBox::BadKey);
    pasted.lineEdit()->setText(text);
    pasted.lineEdit()->setSelection(selectionStart, selectionLength);
    QApplication::clipboard()->setText(keys);
    QTest::keyClick(pasted.lineEdit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pasted.lineEdit()->text(), result);
    QCOMPARE(pastedBadKey.count(), badKeys);
}

void TestNumberTextBox::keysThatAreNotTyped_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("badKeys");

    // Each key is pressed with the caret between 1 and 2; an empty keyText
    // sends what the test library sends for the key.
    QTest::newRow("return") << int(Qt::Key_Return) << 0 << "" << "12" << 1;
    QTest::newRow("enter") << int(Qt::Key_Enter) << 0 << "" << "12" << 1;
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "" << "12" << 1;
    // Paste types the clipboard's "5" at the caret.
    QTest::newRow("paste as Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "" << "152" << 0;
    QTest::newRow("paste as its control code") << int(Qt::Key_V) << int(Qt::ControlModifier) << "\x16"
                                               << "152" << 0;
    // Editing shortcuts are commands, not rejected characters.
    QTest::newRow("select all") << int(Qt::Key_A) << int(Qt::ControlModifier) << "\x01" << "12" << 0;
    QTest::newRow("undo") << int(Qt::Key_Z) << int(Qt::ControlModifier) << "\x1a" << "12" << 0;
    QTest::newRow("cut without a selection") << int(Qt::Key_X) << int(Qt::ControlModifier) << "\x18"
                                             << "12" << 0;
    QTest::newRow("other control key") << int(Qt::Key_B) << int(Qt::ControlModifier) << "\x02" << "12" << 1;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << "" << "2" << 0;
    QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << "" << "1" << 0;
    QTest::newRow("delete with its control code") << int(Qt::Key_Delete) << 0 << "\x7f" << "1" << 0;
    QTest::newRow("arrow") << int(Qt::Key_Left) << 0 << "" << "12" << 0;
    QTest::newRow("function key") << int(Qt::Key_F2) << 0 << "" << "12" << 0;
}

void TestNumberTextBox::keysThatAreNotTyped()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, keyText);
    QFETCH(QString, result);
    QFETCH(int, badKeys);

    QApplication::clipboard()->setText(QStringLiteral("5"));
    NumberTextBox field;
    QSignalSpy badKey(&field, &NumberTextBox::BadKey);
    field.lineEdit()->setText(QStringLiteral("12"));
    field.lineEdit()->setCursorPosition(1);
    if (keyText.isEmpty())
        QTest::keyClick(field.lineEdit(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    else
        QTest::sendKeyEvent(QTest::Click, field.lineEdit(), Qt::Key(key), keyText, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(field.lineEdit()->text(), result);
    QCOMPARE(badKey.count(), badKeys);
}

void TestNumberTextBox::leaveTestsTypedNumber_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<bool>("setToLimit");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("keysAtStart");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("badValues");

    // keys replace the text; keysAtStart are then typed at its start.
    QTest::newRow("above, reverts") << 0.0 << false << "999999" << "" << "2.5" << 2.5 << 1;
    QTest::newRow("above, to the limit") << 0.0 << true << "999999" << "" << "99999" << 99999.0 << 1;
    QTest::newRow("below, reverts") << 0.0 << false << "-5" << "" << "2.5" << 2.5 << 1;
    QTest::newRow("below, to the limit") << 0.0 << true << "-5" << "" << "0" << 0.0 << 1;
    QTest::newRow("equal to the maximum") << 0.0 << false << "99999" << "" << "99999" << 99999.0 << 0;
    QTest::newRow("equal to the minimum") << 0.0 << false << "0" << "" << "0" << 0.0 << 0;
    QTest::newRow("leading zeros kept") << 0.0 << false << "007" << "" << "007" << 7.0 << 0;
    QTest::newRow("no pattern applied") << 0.0 << false << "1.23456" << "" << "1.23456" << 1.23456 << 0;
    QTest::newRow("digit before a minus") << 0.0 << false << "-3" << "5" << "5-3" << 5.0 << 0;
    QTest::newRow("empty, 0 in range") << 0.0 << false << "" << "" << "" << 0.0 << 0;
    QTest::newRow("empty, lower limit 1") << 1.0 << false << "" << "" << "2.5" << 2.5 << 1;
    QTest::newRow("empty, lower limit 1, to the limit") << 1.0 << true << "" << "" << "1" << 1.0 << 1;
    QTest::newRow("too many digits for a real") << 0.0 << false << QString(400, u'9') << "" << "2.5" << 2.5 << 1;
}

void TestNumberTextBox::leaveTestsTypedNumber()
{
    QFETCH(double, minimum);
    QFETCH(bool, setToLimit);
    QFETCH(QString, keys);
    QFETCH(QString, keysAtStart);
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(int, badValues);

    Window w;
    w.field->setMinimum(minimum);
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("2.50"));
    int badValueCount = 0;
    connect(w.field, &NumberTextBox::BadValue, w.field, [&](bool &SetToLimit) {
        ++badValueCount;
        SetToLimit = setToLimit;
    });
    QVERIFY(w.enter());
    QSignalSpy changed(w.field, &NumberTextBox::propertyChanged);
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
    QCOMPARE(badValueCount, badValues);
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(changed.count(), 0);
}

void TestNumberTextBox::badValueSeesOffendingText()
{
    Window w;
    QString textSeen;
    double valueSeen = 0;
    connect(w.field, &NumberTextBox::BadValue, w.field, [&](bool &SetToLimit) {
        QCOMPARE(SetToLimit, false);
        textSeen = w.field->lineEdit()->text();
        valueSeen = w.field->value();
    });
    QVERIFY(w.enter());
    type(w.field, QStringLiteral("123456"));
    QTest::keyClick(w.field->lineEdit(), Qt::Key_Tab);
    QTRY_COMPARE(textSeen, QStringLiteral("123456"));
    QCOMPARE(valueSeen, 2.5);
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
    QSignalSpy badKey(w.field, &NumberTextBox::BadKey);
    QApplication::clipboard()->setText(QStringLiteral("-12a,5"));
    w.field->lineEdit()->selectAll();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2),
                                w.field->lineEdit()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w.field->lineEdit(), &menuEvent);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste"))
            paste = action;
    }
    QVERIFY(paste);
    paste->trigger();
    menu->close();
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("-12.5"));
    QCOMPARE(badKey.count(), 1);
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
    QTest::newRow("above") << 100000.0 << "99999.0" << 99999.0
                           << "Entered Value is Greater Than the Maximum Value!";
    QTest::newRow("below") << -0.001 << "0.0" << 0.0 << "Entered Value is Less Than the Minimum Value!";
    QTest::newRow("full precision kept") << 1.23456 << "1.235" << 1.23456 << "";
}

void TestNumberTextBox::setValue()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(double, held);
    QFETCH(QString, message);

    NumberTextBox field;
    field.readProperties(LengthField);
    field.setValue(1);
    // The field changes only after its message box has been closed.
    QStringList seenDuringMessage;
    Messages::setHandler([&](QWidget *parent, const QString &shown, QMessageBox::Icon) {
        QCOMPARE(parent, &field);
        seenDuringMessage << shown << field.lineEdit()->text() << QString::number(field.value());
    });
    QSignalSpy changed(&field, &NumberTextBox::propertyChanged);

    field.setValue(value);
    QCOMPARE(field.lineEdit()->text(), text);
    QCOMPARE(field.value(), held);
    const QStringList expected = message.isEmpty() ? QStringList() : QStringList{message, "1.0", "1"};
    QCOMPARE(seenDuringMessage, expected);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QStringLiteral("Value"));
}

void TestNumberTextBox::limitSetters_data()
{
    QTest::addColumn<bool>("maximum");
    QTest::addColumn<double>("limit");
    QTest::addColumn<QString>("message");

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
    field.readProperties({{"minimumvalue", 0}, {"maximumvalue", 10}, {"numberofdigits", 1}});
    field.setValue(5);
    QSignalSpy changed(&field, &NumberTextBox::propertyChanged);

    if (maximum)
        field.setMaximum(limit);
    else
        field.setMinimum(limit);

    const bool refused = !message.isEmpty();
    QCOMPARE(m_messages, refused ? QStringList{message} : QStringList());
    QCOMPARE(field.maximum(), maximum && !refused ? limit : 10.0);
    QCOMPARE(field.minimum(), !maximum && !refused ? limit : 0.0);
    QCOMPARE(field.value(), 5.0);
    QCOMPARE(field.lineEdit()->text(), QStringLiteral("5.0"));
    const QString name = maximum ? QStringLiteral("MaximumValue") : QStringLiteral("MinimumValue");
    QCOMPARE(changed.count(), refused ? 0 : 1);
    if (!refused)
        QCOMPARE(changed.first().first().toString(), name);
}

void TestNumberTextBox::numberOfDigitsSetsValueAgain_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<QStringList>("messages");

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
    field.readProperties({{"minimumvalue", 0}, {"maximumvalue", 10}, {"value", stored}});
    QSignalSpy changed(&field, &NumberTextBox::propertyChanged);
    field.setDigits(2);
    QCOMPARE(field.digits(), 2);
    QCOMPARE(field.lineEdit()->text(), text);
    QCOMPARE(field.value(), value);
    QCOMPARE(m_messages, messages);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).first().toString(), QStringLiteral("Value"));
    QCOMPARE(changed.at(1).first().toString(), QStringLiteral("NumberOfDigits"));
}

void TestNumberTextBox::enabledIsTextBoxState()
{
    QWidget window;
    auto *field = new NumberTextBox(&window);
    QSignalSpy changed(field, &NumberTextBox::propertyChanged);
    field->setFieldEnabled(false);
    QVERIFY(!field->Enabled());
    QVERIFY(!field->lineEdit()->isEnabled());
    QVERIFY(field->isEnabled());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QStringLiteral("Enabled"));
    QCOMPARE(field->writeProperties(), (QVariantMap{{"Enabled", false}}));

    // A disabled window does not change the field's own setting.
    field->setFieldEnabled(true);
    window.setEnabled(false);
    QVERIFY(field->Enabled());
    QCOMPARE(field->writeProperties(), QVariantMap());
}

void TestNumberTextBox::readProperties_data()
{
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("digits");

    // Each row is read into a field that held -5 to 500, value 7, disabled, 2 digits.
    QTest::newRow("layout data") << LengthField << 0.0 << 99999.0 << 0.0 << true << 3;
    QTest::newRow("nothing stored") << QVariantMap() << -100.0 << 100.0 << 0.0 << true << 6;
    QTest::newRow("no maximum") << QVariantMap{{"minimumvalue", 1}, {"value", 1}, {"numberofdigits", 0}}
                                << 1.0 << 100.0 << 1.0 << true << 0;
    QTest::newRow("any case")
        << QVariantMap{{"MinimumValue", 1}, {"MAXIMUMVALUE", 2}, {"vAlUe", 3}, {"Enabled", false}, {"NumberOfDigits", 4}}
        << 1.0 << 2.0 << 3.0 << false << 4;
    QTest::newRow("value outside the limits stored as it is") << QVariantMap{{"maximumvalue", 10}, {"value", 50}}
                                                              << -100.0 << 10.0 << 50.0 << true << 6;
    QTest::newRow("limits crossed stored as they are") << QVariantMap{{"minimumvalue", 10}, {"maximumvalue", 1}}
                                                       << 10.0 << 1.0 << 0.0 << true << 6;
    QTest::newRow("bad maximum kept") << QVariantMap{{"minimumvalue", 0}, {"maximumvalue", "abc"}, {"value", 5}}
                                      << 0.0 << 500.0 << 5.0 << true << 6;
    QTest::newRow("bad value kept") << QVariantMap{{"value", QVariant::fromValue(QSize(1, 2))}}
                                    << -100.0 << 100.0 << 7.0 << true << 6;
    QTest::newRow("bad digits kept") << QVariantMap{{"numberofdigits", "2.5"}} << -100.0 << 100.0 << 0.0 << true << 2;
    QTest::newRow("bad enabled kept") << QVariantMap{{"enabled", "maybe"}} << -100.0 << 100.0 << 0.0 << false << 6;
    QTest::newRow("texts that convert") << QVariantMap{{"value", "12.5"}, {"enabled", "0"}, {"numberofdigits", "1"}}
                                        << -100.0 << 100.0 << 12.5 << false << 1;
    QTest::newRow("extent not read") << QVariantMap{{"_extentx", 1275}, {"_extenty", 570}}
                                     << -100.0 << 100.0 << 0.0 << true << 6;
}

void TestNumberTextBox::readProperties()
{
    QFETCH(QVariantMap, settings);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QFETCH(bool, enabled);
    QFETCH(int, digits);

    NumberTextBox field;
    field.readProperties({{"minimumvalue", -5}, {"maximumvalue", 500}, {"value", 7}, {"enabled", false},
                          {"numberofdigits", 2}});
    QSignalSpy changed(&field, &NumberTextBox::propertyChanged);
    field.readProperties(settings);
    QCOMPARE(field.minimum(), minimum);
    QCOMPARE(field.maximum(), maximum);
    QCOMPARE(field.value(), value);
    QCOMPARE(field.Enabled(), enabled);
    QCOMPARE(field.digits(), digits);
    QVERIFY(field.lineEdit()->text().isEmpty());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_messages, QStringList());
}

void TestNumberTextBox::writeProperties()
{
    NumberTextBox field;
    QCOMPARE(field.writeProperties(), QVariantMap());

    field.readProperties({{"minimumvalue", 0}, {"maximumvalue", 99999}, {"value", 1}, {"enabled", false},
                          {"numberofdigits", 0}, {"_extentx", 645}});
    const QVariantMap written = field.writeProperties();
    QCOMPARE(written, (QVariantMap{{"MinimumValue", 0.0}, {"MaximumValue", 99999.0}, {"Value", 1.0},
                                   {"Enabled", false}, {"NumberOfDigits", 0}}));

    NumberTextBox copy;
    copy.readProperties(written);
    QCOMPARE(copy.writeProperties(), written);

    // First-time defaults leave the text box as it is.
    field.setValue(5);
    QSignalSpy changed(&field, &NumberTextBox::propertyChanged);
    field.initProperties();
    QCOMPARE(field.writeProperties(), (QVariantMap{{"Enabled", false}}));
    QCOMPARE(field.lineEdit()->text(), QStringLiteral("5"));
    QCOMPARE(changed.count(), 0);
}

void TestNumberTextBox::lostFocusFollowsLeave_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("log");

    const QStringList accepted{"LostFocus 12 12"};
    QTest::newRow("tab") << "12" << "tab" << accepted;
    QTest::newRow("backtab") << "12" << "backtab" << accepted;
    QTest::newRow("click on the other field") << "12" << "click other" << accepted;
    QTest::newRow("click on the button") << "12" << "click button" << (accepted + QStringList{"clicked 12"});
    QTest::newRow("space on the button") << "12" << "space button" << (accepted + QStringList{"clicked 12"});
    QTest::newRow("click on the button, out of range")
        << "999999" << "click button"
        << QStringList{"BadValue 2.5 999999", "LostFocus 2.5 2.5", "clicked 2.5"};
}

void TestNumberTextBox::lostFocusFollowsLeave()
{
    QFETCH(QString, keys);
    QFETCH(QString, how);
    QFETCH(QStringList, log);

    Window w;
    QStringList seen;
    const auto state = [&w] { return QString::number(w.field->value()) + ' ' + w.field->lineEdit()->text(); };
    connect(w.field, &NumberTextBox::BadValue, w.field, [&](bool &) { seen << "BadValue " + state(); });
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

    QWidget otherProgram;
    otherProgram.resize(100, 100);
    otherProgram.show();
    otherProgram.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&otherProgram));
    QVERIFY(!w.window.isActiveWindow());
    QCOMPARE(focusOut.reasons, QList<Qt::FocusReason>{Qt::ActiveWindowFocusReason});
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("999999"));
    QCOMPARE(w.field->value(), 2.5);
    QCOMPARE(leaves.lostFocus, 0);
    QCOMPARE(leaves.badValues, 0);

    // Back in the window, the focus is still in the field; leaving it now counts.
    QVERIFY(w.activateAgain());
    QTRY_VERIFY(w.field->lineEdit()->hasFocus());
    QTest::keyClick(w.field->lineEdit(), Qt::Key_Tab);
    QTRY_COMPARE(leaves.lostFocus, 1);
    QCOMPARE(leaves.badValues, 1);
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
    menu.popup(w.window.mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTRY_COMPARE(focusOut.reasons, QList<Qt::FocusReason>{Qt::PopupFocusReason});
    QTest::keyClick(&menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu.isVisible());

    QTRY_VERIFY(w.field->lineEdit()->hasFocus());
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("999999"));
    QCOMPARE(w.field->value(), 2.5);
    QCOMPARE(leaves.lostFocus, 0);
    QCOMPARE(leaves.badValues, 0);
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
    int lostFocusWhileOpen = -1;
    openBoxesBriefly([&](QMessageBox *) {
        textWhileOpen = w.field->lineEdit()->text();
        valueWhileOpen = w.field->value();
        lostFocusWhileOpen = leaves.lostFocus;
    });
    Messages::show(w.field, QStringLiteral("Something else"));
    QCOMPARE(textWhileOpen, QStringLiteral("999999"));
    QCOMPARE(valueWhileOpen, 2.5);
    QCOMPARE(lostFocusWhileOpen, 0);
    QCOMPARE(focusOut.reasons, QList<Qt::FocusReason>{Qt::ActiveWindowFocusReason});

    QVERIFY(w.activateAgain());
    QTRY_VERIFY(w.field->lineEdit()->hasFocus());
    QCOMPARE(leaves.lostFocus, 0);
    QCOMPARE(leaves.badValues, 0);
    QCOMPARE(w.field->value(), 2.5);
}

void TestNumberTextBox::lostFocusHandlerMayShowMessage()
{
    Window w;
    w.other->lineEdit()->setText(QStringLiteral("7"));
    LeaveCounter otherLeaves(w.other);
    int lostFocus = 0;
    connect(w.field, &NumberTextBox::focusLeft, w.field, [&] {
        ++lostFocus;
        Messages::show(w.field, QStringLiteral("Layer count changed"));
    });
    QStringList shown;
    openBoxesBriefly([&](QMessageBox *box) { shown << box->text(); });
    QVERIFY(w.enter());
    type(w.field, QStringLiteral("12"));
    QTest::keyClick(w.field->lineEdit(), Qt::Key_Tab);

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
    const std::unique_ptr<QMessageBox> box
        = Messages::makeBox(inWindow ? field : nullptr, text, QMessageBox::Icon(icon));
    QCOMPARE(box->windowTitle(), QStringLiteral("Quorvanel"));
    QCOMPARE(box->text(), text);
    QCOMPARE(box->icon(), QMessageBox::Icon(icon));
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box->parentWidget(), inWindow ? &window : nullptr);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
}

void TestNumberTextBox::messagesGoToTheInstalledHandler()
{
    QList<QMessageBox::Icon> icons;
    const Messages::Handler previous = Messages::setHandler(
        [&](QWidget *, const QString &, QMessageBox::Icon icon) { icons << icon; });
    Messages::show(nullptr, QStringLiteral("one"), QMessageBox::Warning);
    QCOMPARE(icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
    QCOMPARE(m_messages, QStringList());

    // The handler it replaced is handed back whole, so a test can restore it.
    QVERIFY(previous);
    previous(nullptr, QStringLiteral("two"), QMessageBox::NoIcon);
    QCOMPARE(m_messages, QStringList{"two"});
}

void TestNumberTextBox::textsUsePointUnderCommaLocale()
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));

    Window w;
    QSignalSpy badKey(w.field, &NumberTextBox::BadKey);
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("2.50"));
    w.field->setValue(1234.5678);
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("1234.568"));
    w.field->setDigits(6);
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("1234.5678"));

    QVERIFY(w.enter());
    type(w.field, QStringLiteral("1,5"));
    QCOMPARE(w.field->lineEdit()->text(), QStringLiteral("1.5"));
    QCOMPARE(badKey.count(), 0);
    type(w.field, QStringLiteral("12.75"));
    QTest::keyClick(w.field->lineEdit(), Qt::Key_Tab);
    QTRY_VERIFY(w.other->lineEdit()->hasFocus());
    QCOMPARE(w.field->value(), 12.75);

    // A rejected entry reverts to the general text of the last value.
    w.field->lineEdit()->setFocus();
    QTRY_VERIFY(w.field->lineEdit()->hasFocus());
    type(w.field, QStringLiteral("999999"));
    QTest::keyClick(w.field->lineEdit(), Qt::Key_Tab);
    QTRY_VERIFY(w.other->lineEdit()->hasFocus());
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
            const Messages::Context context(QStringLiteral("field one"));
            Messages::show(nullptr, QStringLiteral("first"));
        }
        Messages::show(nullptr, QStringLiteral("second"), QMessageBox::Warning);
        QCOMPARE(seen, QStringList());
        if (shown)
            deferral.showHeld();
        QCOMPARE(seen, shown ? QStringList({"first/field one", "second/"}) : QStringList());
    }
    Messages::show(nullptr, QStringLiteral("after"));
    QCOMPARE(seen.last(), QStringLiteral("after/"));
    QCOMPARE(seen.size(), shown ? 3 : 1);
}

QTEST_MAIN(TestNumberTextBox)
#include "tst_numbertextbox.moc"
