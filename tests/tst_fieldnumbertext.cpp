/*
 * Checks three text functions of a numeric field with tables of examples. Qt Test runs each _data
 * slot to register named rows, then runs the slot of the same name once per row, which fetches the
 * columns and compares one call with the expected result. Numbers too large or too small for a
 * double have a slot of their own without rows. The rows share no state, so none depends on an
 * earlier one.
 */
#include "displaytext.h"
#include "keyfilter.h"

#include <QTest>
#include <cmath>

using namespace Quorvanel;

// The number texts of the numeric field: which typed characters pass, what a
// typed text reads as, and how a value is shown.
class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void keyPasses_data();
    void keyPasses();
    void leadingNumber_data();
    void leadingNumber();
    void hugeNumberIsOutOfEveryRange();
    void displayText_data();
    void displayText();
};

void TestNumberText::keyPasses_data()
{
    // Names and types here have to match the QFETCH calls in keyPasses(). They are matched at run
    // time, so the compiler does not notice a difference.
    QTest::addColumn<QChar>("character");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");

    QTest::newRow("backspace at start") << QChar(8) << 0 << "1.5" << true;
    QTest::newRow("backspace at end") << QChar(8) << 3 << "1.5" << true;
    QTest::newRow("digit at start") << QChar('5') << 0 << "" << true;
    QTest::newRow("minus at start") << QChar('-') << 0 << "" << true;
    QTest::newRow("point at start") << QChar('.') << 0 << "" << true;
    // At caret 0 the present text does not count: a minus passes before "-5" and a point before
    // "1.5", although each gives a text with two of them.
    QTest::newRow("second minus at start") << QChar('-') << 0 << "-5" << true;
    QTest::newRow("second point at start") << QChar('.') << 0 << "1.5" << true;
    QTest::newRow("digit before minus") << QChar('5') << 0 << "-3" << true;
    QTest::newRow("letter at start") << QChar('a') << 0 << "" << false;
    QTest::newRow("plus at start") << QChar('+') << 0 << "" << false;
    QTest::newRow("blank at start") << QChar(' ') << 0 << "" << false;
    QTest::newRow("enter at start") << QChar('\r') << 0 << "" << false;
    QTest::newRow("digit later") << QChar('7') << 2 << "12" << true;
    QTest::newRow("first point later") << QChar('.') << 1 << "1" << true;
    QTest::newRow("second point later") << QChar('.') << 3 << "1.5" << false;
    // Past the start a point passes only while the text has none, on either side of the caret.
    // Here the caret is at 1 and the existing point lies after it, and the key is still refused.
    QTest::newRow("point later before the point") << QChar('.') << 1 << "1.5" << false;
    QTest::newRow("minus later") << QChar('-') << 1 << "5" << false;
    QTest::newRow("exponent later") << QChar('e') << 1 << "5" << false;
    QTest::newRow("comma later") << QChar(',') << 1 << "5" << false;
    QTest::newRow("enter later") << QChar('\r') << 1 << "5" << false;
    QTest::newRow("escape later") << QChar(27) << 1 << "5" << false;
    QTest::newRow("paste code later") << QChar(22) << 1 << "5" << false;
    // 0x0663 is an Arabic-Indic digit, which QChar::isDigit() accepts. Only 0 to 9 may pass, so a
    // general Unicode digit test would break these two rows.
    QTest::newRow("other script's digit at start") << QChar(0x0663) << 0 << "" << false;
    QTest::newRow("other script's digit later") << QChar(0x0663) << 1 << "5" << false;
}

void TestNumberText::keyPasses()
{
    QFETCH(QChar, character);
    QFETCH(int, caret);
    QFETCH(QString, text);
    QFETCH(bool, passes);
    // The leading :: is needed because the plain name would find this slot instead of the function
    // under test.
    QCOMPARE(::keyPasses(character.unicode(), caret, text), passes);
}

void TestNumberText::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");

    QTest::newRow("decimal") << "12.5" << 12.5;
    QTest::newRow("negative fraction") << "-.5" << -0.5;
    QTest::newRow("stops at a later minus") << "5-3" << 5.0;
    QTest::newRow("stops at a second point") << "1.2.3" << 1.2;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("lone minus") << "-" << 0.0;
    QTest::newRow("lone point") << "." << 0.0;
    // Blanks, tabs and line feeds are skipped even between digits, so this text reads as 12.5. A
    // carriage return is not skipped: "4\r2" ends at 4.
    QTest::newRow("blanks, tabs and line feeds anywhere") << " 1 2\t.\n5 " << 12.5;
    QTest::newRow("blanks after the sign") << "- 3" << -3.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("double minus") << "--5" << 0.0;
    // A plus is read as a sign although keyPasses() does not let it be typed.
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("exponent not read") << "1e5" << 1.0;
    QTest::newRow("comma not a point") << "1,5" << 1.0;
    QTest::newRow("trailing letters") << "42kg" << 42.0;
    QTest::newRow("carriage return stops") << "4\r2" << 4.0;
}

void TestNumberText::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(::leadingNumber(text), number);
}

void TestNumberText::hugeNumberIsOutOfEveryRange()
{
    const QString nines(400, u'9');
    // 400 nines exceed the largest double, about 1.8E308. The result is infinity, not an error, so
    // a comparison with any finite upper limit finds it too large.
    QCOMPARE(::leadingNumber(nines), qInf());
    QCOMPARE(::leadingNumber(u'-' + nines), -qInf());
    QCOMPARE(::leadingNumber("0." + QString(400, u'0') + "1"), 0.0);
    // QCOMPARE treats 0.0 and -0.0 as equal, so the sign bit has to be tested by itself.
    QVERIFY(!std::signbit(::leadingNumber("-0")));
}

void TestNumberText::displayText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("text");

    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. The expected 2.68 needs rounding on the decimal digits, with halves going away from
    // zero.
    QTest::newRow("2.675 with 2") << 2.675 << 2 << "2.68";
    QTest::newRow("1.005 with 2") << 1.005 << 2 << "1.01";
    QTest::newRow("1.5 with 2") << 1.5 << 2 << "1.50";
    QTest::newRow("0.5 with 5") << 0.5 << 5 << "0.50";
    // One zero is kept after the last nonzero decimal if the digits allow it. With 3 digits, 1.5
    // gives 1.50 and 1.25 gives 1.250, while 1.125 has no room left.
    QTest::newRow("150 with 3") << 150.0 << 3 << "150.0";
    QTest::newRow("1.5 with 3") << 1.5 << 3 << "1.50";
    QTest::newRow("1.25 with 3") << 1.25 << 3 << "1.250";
    QTest::newRow("1.125 with 3") << 1.125 << 3 << "1.125";
    QTest::newRow("0.0554 with 3") << 0.0554 << 3 << "0.055";
    QTest::newRow("2.0004 with 3") << 2.0004 << 3 << "2.0";
    QTest::newRow("-1.5 with 3") << -1.5 << 3 << "-1.50";
    QTest::newRow("2.5 with 0") << 2.5 << 0 << "3";
    QTest::newRow("-2.5 with 0") << -2.5 << 0 << "-3";
    QTest::newRow("2.4 with 0") << 2.4 << 0 << "2";
    QTest::newRow("99.5 with 0") << 99.5 << 0 << "100";
    QTest::newRow("2 with 1") << 2.0 << 1 << "2.0";
    QTest::newRow("-1.25 with 1") << -1.25 << 1 << "-1.3";
    QTest::newRow("9.99996 with 4") << 9.99996 << 4 << "10.0";
    QTest::newRow("0.12345 with 5") << 0.12345 << 5 << "0.12345";
    QTest::newRow("0.00001 with 5") << 0.00001 << 5 << "0.00001";
    QTest::newRow("0.000004 with 5") << 0.000004 << 5 << "0.0";
    QTest::newRow("large with 2") << 1.5e16 << 2 << "15000000000000000.0";
    QTest::newRow("no grouping") << 1234567.891 << 2 << "1234567.89";
    // A negative value that rounds to zero loses its minus sign.
    QTest::newRow("-0.4 with 0") << -0.4 << 0 << "0";
    QTest::newRow("-0.0001 with 3") << -0.0001 << 3 << "0.0";
    QTest::newRow("-0.00004 with 4") << -0.00004 << 4 << "0.0";
    QTest::newRow("0 with 2") << 0.0 << 2 << "0.0";
    // Digit counts of 6, 7 and -1 are not used for rounding. The value then appears in its general
    // form, which may have an exponent.
    QTest::newRow("6 gives the general text") << 2.675 << 6 << "2.675";
    QTest::newRow("7 gives the general text") << 1.0 / 3 << 7 << "0.333333333333333";
    QTest::newRow("-1 gives the general text") << 150.0 << -1 << "150";
    QTest::newRow("general text of a small value") << 0.00001 << 6 << "1E-05";
}

void TestNumberText::displayText()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(QString, text);
    QCOMPARE(::displayText(value, digits), text);
}

QTEST_APPLESS_MAIN(TestNumberText)
#include "tst_fieldnumbertext.moc"
