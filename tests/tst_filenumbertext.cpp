/*
 * Checks how numbers are written to a parameter file and read back. A double becomes general text,
 * which is fitted into a narrow value field; parsing that field has to give the same number again,
 * so that repeated reading and writing does not change a file. The other tests cover texts that
 * must be refused, with the error number expected for each, and the rounding of reals to 16 bit
 * integers. The last one repeats the conversions under a locale with a decimal comma.
 */
#include "numbertext.h"
#include "runtimeerror.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Quorvanel;

// The number texts of the parameter file: the general text, the text of a
// written value line, the value field's conversion and the integer rounding.
class TestNumberTextFile : public QObject
{
    Q_OBJECT

private slots:
    void generalText_data();
    void generalText();
    void valueLineText_data();
    void valueLineText();
    void valueFieldComesBackAsRead_data();
    void valueFieldComesBackAsRead();
    void parseReal_data();
    void parseReal();
    void parseRealFails_data();
    void parseRealFails();
    void roundToInteger_data();
    void roundToInteger();
    void roundToIntegerOverflows_data();
    void roundToIntegerOverflows();
    void userLocaleIsIgnored();
};

void TestNumberTextFile::generalText_data()
{
    QTest::addColumn<double>("value");
    // Precision counts significant digits, not decimals: 3.468409180985592 with 8 gives 3.4684092.
    // Zeros at the end are dropped, so 100.0 gives 100.
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("text");

    QTest::newRow("third") << 1.0 / 3 << 15 << "0.333333333333333";
    QTest::newRow("fraction") << 12.5 << 15 << "12.5";
    QTest::newRow("whole") << 100.0 << 15 << "100";
    QTest::newRow("below one") << 0.25 << 15 << "0.25";
    QTest::newRow("negative") << -0.5 << 15 << "-0.5";
    QTest::newRow("negative zero") << -0.0 << 15 << "0";
    // The sum is stored as 0.30000000000000004. The difference lies beyond the 15th digit, so the
    // text is 0.3.
    QTest::newRow("binary noise rounded away") << 0.1 + 0.2 << 15 << "0.3";
    QTest::newRow("smallest plain") << 0.0001 << 15 << "0.0001";
    QTest::newRow("small exponent") << 0.00001 << 15 << "1E-05";
    // Plain form ends where the whole part needs more digits than the precision. This value has 15
    // digits and stays plain, while 1e15 has 16 and takes an exponent.
    QTest::newRow("largest plain") << 999999999999999.0 << 15 << "999999999999999";
    QTest::newRow("large exponent") << 1e15 << 15 << "1E+15";
    QTest::newRow("large mantissa") << 1.5e16 << 15 << "1.5E+16";
    // The exponent has a sign and at least two digits, as in 1E-05, and a third only where it is
    // needed.
    QTest::newRow("three digit exponent") << -2.5e-300 << 15 << "-2.5E-300";
    QTest::newRow("rounded to 15 digits") << 123456789.123456789 << 15 << "123456789.123457";
    QTest::newRow("precision 8") << 3.468409180985592 << 8 << "3.4684092";
    QTest::newRow("precision below whole digits") << 123456789012.0 << 4 << "1.235E+11";
}

void TestNumberTextFile::generalText()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(QString, text);
    QCOMPARE(::generalText(value, precision), text);
}

void TestNumberTextFile::valueLineText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");

    // A line is a sign column, the number and a closing blank. The sign column holds a blank for a
    // value that is not negative, as long as the number has at most 9 characters.
    QTest::newRow("whole") << 100.0 << QByteArray(" 100 ");
    QTest::newRow("fraction") << 0.25 << QByteArray(" 0.25 ");
    QTest::newRow("negative integer") << -1.0 << QByteArray("-1 ");
    QTest::newRow("concentric mode") << -11.0 << QByteArray("-11 ");
    QTest::newRow("zero") << 0.0 << QByteArray(" 0 ");
    QTest::newRow("negative zero") << -0.0 << QByteArray(" 0 ");
    QTest::newRow("nine digits fit") << 1234.5678 << QByteArray(" 1234.5678 ");
    // A positive value longer than 9 characters starts in the sign column.
    QTest::newRow("ten digits fill the field") << 1234.56789 << QByteArray("1234.56789 ");
    QTest::newRow("ten characters below one") << 0.00012345 << QByteArray("0.00012345 ");
    // The text is shortened by rounding to fewer digits until it has 10 characters. The point
    // counts as a character, so 1234.567891 keeps nine digits.
    QTest::newRow("eleven characters cut to ten") << 1234.567891 << QByteArray("1234.56789 ");
    QTest::newRow("computed spacing") << 3.468409180985592 << QByteArray("3.46840918 ");
    // The zero and the point use two of the ten characters, which leaves eight digits.
    QTest::newRow("third") << 1.0 / 3 << QByteArray("0.33333333 ");
    // Rounded to fit, a text short enough for the sign column takes the usual form.
    QTest::newRow("cut rounds up to fewer characters") << 99999.999999 << QByteArray(" 100000 ");
    QTest::newRow("cut rounds to a short exponent") << 2.1599999999e-58 << QByteArray(" 2.16E-58 ");
    QTest::newRow("ten digit whole") << 1234567890.0 << QByteArray("1234567890 ");
    // Eleven whole digits cannot be shortened without changing the size of the number, so the
    // exponent form is used. E+10 takes four characters and leaves five digits for the mantissa.
    QTest::newRow("eleven digit whole to exponent") << 12345678901.0 << QByteArray("1.2346E+10 ");
    QTest::newRow("large whole cut to exponent") << 123456789012.0 << QByteArray("1.2346E+11 ");
    QTest::newRow("small exponent") << 1e-7 << QByteArray(" 1E-07 ");
    QTest::newRow("small exponent cut") << 1.23456789e-7 << QByteArray("1.2346E-07 ");
    QTest::newRow("nine digit whole") << 999999999.0 << QByteArray(" 999999999 ");
    // Negative values keep the sign column and 9 characters after it.
    QTest::newRow("negative keeps nine after sign") << -123456.7891 << QByteArray("-123456.79 ");
    QTest::newRow("negative ten characters") << -1234.56789 << QByteArray("-1234.5679 ");
    QTest::newRow("negative nine fit") << -0.0012345 << QByteArray("-0.0012345 ");
}

void TestNumberTextFile::valueLineText()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    const QByteArray written = ::valueLineText(value);
    // The first comparison fixes the exact bytes. The two after it check that the line can be read
    // back and written again without change.
    QCOMPARE(written, text);
    // The value field takes in the whole number, so the next start reads what was written.
    QCOMPARE(::parseReal(valueField(written)), ::parseReal(written));
    // Cancel on the written file writes the same line again.
    QCOMPARE(::valueLineText(::parseReal(valueField(written))), written);
}

// What Cancel does with every value: read the field, write it back. Every
// value whose text fits the field comes back as the same number.
void TestNumberTextFile::valueFieldComesBackAsRead_data()
{
    // These fields are at most 10 characters wide and use the whole width in several ways: from
    // the first column, after a sign, after blanks and with an exponent.
    QTest::addColumn<QByteArray>("field");

    for (const char *field : {"123456.789", "0.00012345", " 1234.5678", "1234567890", "3.46840918",
                              "-1234.5679", "-0.0012345", "      0.25", "1.2346E+10", " 1E-07",
                              "0.0004", "99999.9999", "-99999999", "9.9999E-99"})
        QTest::newRow(field) << QByteArray(field);
}

void TestNumberTextFile::valueFieldComesBackAsRead()
{
    QFETCH(QByteArray, field);
    const double read = ::parseReal(field);
    const QByteArray written = ::valueLineText(read);
    // QCOMPARE allows a small relative difference between doubles, so == is used to demand exactly
    // the same number.
    QVERIFY2(::parseReal(valueField(written)) == read, written.constData());
    // Ten characters for the field and one closing blank are the most a line may have.
    QVERIFY(written.size() <= 11);
}

void TestNumberTextFile::parseReal_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<double>("value");

    // Blanks and tabs may surround the number, and either sign may come before it.
    QTest::newRow("trailing blanks") << QByteArray("12.5      ") << 12.5;
    QTest::newRow("leading blanks and sign") << QByteArray("  -3") << -3.0;
    QTest::newRow("tabs and plus") << QByteArray("\t+.5\t") << 0.5;
    QTest::newRow("point at end") << QByteArray("5.") << 5.0;
    QTest::newRow("trailing zeros") << QByteArray("1.50000") << 1.5;
    QTest::newRow("exponent") << QByteArray("1E2") << 100.0;
    QTest::newRow("small exponent") << QByteArray(" 1e-05") << 0.00001;
    QTest::newRow("signed exponent") << QByteArray("-1.5E+16") << -1.5e16;
    QTest::newRow("as written") << QByteArray(" 3.4684092") << 3.4684092;
    QTest::newRow("written from the first column") << QByteArray("123456.789") << 123456.789;
    // Too small for a real: the nearest real is 0.
    QTest::newRow("below the smallest real") << QByteArray("1E-400") << 0.0;
    QTest::newRow("negative below the smallest real") << QByteArray("-1E-400") << 0.0;
    // The digits count as well as the exponent: 250E-402 is 2.5E-400, still far below the smallest
    // double.
    QTest::newRow("digits below the smallest real") << QByteArray("250E-402") << 0.0;
    QTest::newRow("leading zeros below the smallest real") << QByteArray("0.001E-330") << 0.0;
    // This exponent does not fit a 32 bit integer, so it must not wrap round to a usable value
    // while it is read.
    QTest::newRow("huge negative exponent") << QByteArray("1E-99999999999999") << 0.0;
    // 1E-310 is below the normal range of a double but can still be stored with fewer digits, so
    // it must not become 0.
    QTest::newRow("subnormal kept") << QByteArray("1E-310") << 1e-310;
}

void TestNumberTextFile::parseReal()
{
    QFETCH(QByteArray, field);
    QFETCH(double, value);
    QCOMPARE(::parseReal(field), value);
}

void TestNumberTextFile::parseRealFails_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("number");

    // The column holds an int, so the error numbers are converted to int to match its type.
    const int mismatch = RuntimeError::TypeMismatch;
    QTest::newRow("empty") << QByteArray() << mismatch;
    QTest::newRow("blanks") << QByteArray("     ") << mismatch;
    // The whole field has to be a number. The text is refused because of the unit, where a reader
    // that stops at the first unknown character would return 12.5.
    QTest::newRow("unit after number") << QByteArray("12.5 kJ   ") << mismatch;
    QTest::newRow("comma") << QByteArray("12,5") << mismatch;
    QTest::newRow("two points") << QByteArray("1.2.3") << mismatch;
    QTest::newRow("point alone") << QByteArray(".") << mismatch;
    QTest::newRow("sign alone") << QByteArray("-") << mismatch;
    QTest::newRow("two signs") << QByteArray("--1") << mismatch;
    QTest::newRow("exponent without digits") << QByteArray("1E+") << mismatch;
    QTest::newRow("exponent without mantissa") << QByteArray("E5") << mismatch;
    QTest::newRow("other exponent letter") << QByteArray("1D2") << mismatch;
    QTest::newRow("blank inside") << QByteArray("1 2") << mismatch;
    // The C function strtod accepts hexadecimal numbers and "inf", so both need to be refused
    // explicitly if a parser is built on it.
    QTest::newRow("hexadecimal") << QByteArray("0x10") << mismatch;
    QTest::newRow("infinity") << QByteArray("inf") << mismatch;
    QTest::newRow("beyond a real") << QByteArray("1E999") << int(RuntimeError::Overflow);
    QTest::newRow("negative beyond a real") << QByteArray("-1E400") << int(RuntimeError::Overflow);
    // 1234E306 is 1.234E309, above the limit of about 1.8E308, although the exponent 306 alone
    // would be in range.
    QTest::newRow("digits beyond a real") << QByteArray("1234E306") << int(RuntimeError::Overflow);
    QTest::newRow("huge exponent") << QByteArray("0.5E99999999999999") << int(RuntimeError::Overflow);
}

void TestNumberTextFile::parseRealFails()
{
    QFETCH(QByteArray, field);
    QFETCH(int, number);
    try {
        ::parseReal(field);
        // QFAIL records the failure and leaves the slot. It is reached only if the call returns
        // without throwing.
        QFAIL("no error");
    } catch (const RuntimeError &error) {
        // The number matters as well as the exception type, since a text that is no number and a
        // number that is too large must be told apart.
        QCOMPARE(error.number(), number);
    }
}

void TestNumberTextFile::roundToInteger_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("integer");

    // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Rounding halves away from
    // zero would give 3 for the first.
    QTest::newRow("2.5 to even") << 2.5 << 2;
    QTest::newRow("3.5 to even") << 3.5 << 4;
    QTest::newRow("-2.5 to even") << -2.5 << -2;
    QTest::newRow("-3.5 to even") << -3.5 << -4;
    QTest::newRow("0.5 to zero") << 0.5 << 0;
    QTest::newRow("below half") << 2.4999999 << 2;
    QTest::newRow("above half") << 2.5000001 << 3;
    QTest::newRow("small negative") << -0.4 << 0;
    QTest::newRow("largest") << 32767.4 << 32767;
    QTest::newRow("smallest") << -32768.0 << -32768;
    // The range is checked after rounding. The half -32768.5 goes to the even -32768, which still
    // fits.
    QTest::newRow("half below smallest") << -32768.5 << -32768;
}

void TestNumberTextFile::roundToInteger()
{
    QFETCH(double, value);
    QFETCH(int, integer);
    QCOMPARE(int(::roundToInteger(value)), integer);
}

void TestNumberTextFile::roundToIntegerOverflows_data()
{
    QTest::addColumn<double>("value");

    // This half goes to the even neighbour 32768, one above the largest 16 bit integer.
    QTest::newRow("half above largest") << 32767.5;
    QTest::newRow("above") << 32768.0;
    QTest::newRow("below") << -32768.6;
    QTest::newRow("far above") << 1e10;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    // Comparisons with NaN are false, so a check that only asks whether the value is too large or
    // too small would let it through.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
}

void TestNumberTextFile::roundToIntegerOverflows()
{
    QFETCH(double, value);
    try {
        ::roundToInteger(value);
        QFAIL("no error");
    } catch (const RuntimeError &error) {
        QCOMPARE(error.number(), int(RuntimeError::Overflow));
    }
}

void TestNumberTextFile::userLocaleIsIgnored()
{
    const QLocale previous;
    // German writes a decimal comma, so a conversion that used the default locale would give 12,5
    // here.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = ::generalText(12.5);
    const QByteArray line = ::valueLineText(-0.25);
    const double read = ::parseReal("1.5");
    // The default locale applies to the whole process. It is restored before the comparisons
    // because a failed QCOMPARE leaves the slot at once and later tests would run in German.
    QLocale::setDefault(previous);
    QCOMPARE(text, QStringLiteral("12.5"));
    QCOMPARE(line, QByteArray("-0.25 "));
    QCOMPARE(read, 1.5);
}

// The tests need no event loop or window, so this main creates no application object.
QTEST_APPLESS_MAIN(TestNumberTextFile)
#include "tst_filenumbertext.moc"
