/*
 * Checks how Mode selects a file layout and which parameter each line of that layout holds. The
 * Mode rules come first, since the line lookups take the same Mode value and choose their table by
 * it. The lookup is then tested by single examples and by a full scan in both directions, followed
 * by the size of the layer block. The last tests cover the parameter table and the storing of
 * values in a ParameterSet.
 */
#include "linetable.h"
#include "moderules.h"
#include "parameterset.h"
#include "runtimeerror.h"

#include <QTest>

#include <cmath>

using namespace Quorvanel;

// Qt Test keeps column values by meta type, so these types must be declared before addColumn() and
// QFETCH use them. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Layout)
Q_DECLARE_METATYPE(ModeKind)
Q_DECLARE_METATYPE(Param)

// The rules on Mode, the line table of both layouts, lines 16 and 17, and the
// parameter table that names every value.
class TestFileLayout : public QObject
{
    Q_OBJECT

private slots:
    void modeRules_data();
    void modeRules();
    void paramAtLine_data();
    void paramAtLine();
    void lineTableIsOneTable_data();
    void lineTableIsOneTable();
    void layerLines_data();
    void layerLines();
    void paramNames();
    void setValueRoundsIntegers();
};

void TestFileLayout::modeRules_data()
{
    QTest::addColumn<double>("mode");
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<ModeKind>("kind");
    QTest::addColumn<bool>("concentric");

    // The rows place the detailed layout strictly between -12 and 0: -0.5 and -11.999 have it,
    // while 0 and -12 do not.
    const Layout S = Layout::Specified;
    const Layout D = Layout::Detailed;
    QTest::newRow("0") << 0.0 << S << ModeKind::Resistance << false;
    // Negative zero compares equal to 0, so it must not be taken for a negative mode.
    QTest::newRow("negative zero") << -0.0 << S << ModeKind::Resistance << false;
    QTest::newRow("0.15") << 0.15 << S << ModeKind::Resistance << false;
    QTest::newRow("-0.5") << -0.5 << D << ModeKind::UTube << false;
    QTest::newRow("-2") << -2.0 << D << ModeKind::UTube << false;
    QTest::newRow("-10") << -10.0 << D << ModeKind::UTube << false;
    QTest::newRow("-10.5") << -10.5 << D << ModeKind::FileResistance << false;
    QTest::newRow("-11") << -11.0 << D << ModeKind::Concentric << true;
    // This is the double closest to -11 on the side of zero. It is already not concentric, so the
    // comparison with -11 must be exact, without a tolerance.
    QTest::newRow("next to -11 above") << std::nextafter(-11.0, 0.0) << D
                                       << ModeKind::FileResistance << false;
    QTest::newRow("-11.0000001") << -11.0000001 << D << ModeKind::FileResistance << false;
    QTest::newRow("-11.5") << -11.5 << D << ModeKind::FileResistance << false;
    // Kind and layout are separate results. From -11.999 to -12 the kind stays FileResistance, but
    // the layout changes from detailed to specified.
    QTest::newRow("-11.999") << -11.999 << D << ModeKind::FileResistance << false;
    QTest::newRow("-12") << -12.0 << S << ModeKind::FileResistance << false;
    QTest::newRow("-13") << -13.0 << S << ModeKind::FileResistance << false;
}

void TestFileLayout::modeRules()
{
    QFETCH(double, mode);
    QFETCH(Layout, layout);
    QFETCH(ModeKind, kind);
    QFETCH(bool, concentric);
    QCOMPARE(layoutOf(mode), layout);
    QCOMPARE(kindOf(mode), kind);
    QCOMPARE(isConcentric(mode), concentric);
}

void TestFileLayout::paramAtLine_data()
{
    QTest::addColumn<double>("mode");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("holdsValue");
    QTest::addColumn<Param>("param");

    const auto value = [](const char *name, double mode, int line, Param param) {
        QTest::newRow(name) << mode << line << true << param;
    };
    // InletFluidTemp only fills the column here. paramAtLine() does not compare the parameter when
    // holdsValue is false.
    const auto copied = [](const char *name, double mode, int line) {
        QTest::newRow(name) << mode << line << false << Param::InletFluidTemp;
    };
    copied("line 7 copied", 0, 7);
    value("line 8", 0, 8, Param::InletFluidTemp);
    value("line 12", -2, 12, Param::CircSwitch);
    copied("line 13 copied", 0, 13);
    copied("line 16 written only", 0, 16);
    copied("line 17 written only", -2, 17);
    value("line 28", -11, 28, Param::Mode);
    value("specified 29", 0, 29, Param::PipePipeHtTrans);
    value("U-tube 29", -2, 29, Param::OutRadUTube);
    value("concentric 29", -11, 29, Param::OutRadInPipe);
    value("concentric 31", -11, 31, Param::InRadOutPipe);
    value("near -11 keeps U-tube 31", -11.0000001, 31, Param::CenCenHfDis);
    value("-11.5 U-tube 30", -11.5, 30, Param::InRadUTube);
    value("concentric 32 not trio", -11, 32, Param::FillThermCond);
    value("specified 32", -12, 32, Param::InsulInd);
    value("detailed 41", -2, 41, Param::InsulInd);
    value("specified count line", 0, 47, Param::NumGrndLayer);
    value("detailed 47", -2, 47, Param::InitSurfTemp);
    // The layer block starts right after the count line, at 48 or 57. Its lines belong to no
    // single parameter, so the lookup returns nothing for them.
    copied("specified 48 layer block", 0, 48);
    copied("specified 56 layer block", 0, 56);
    value("detailed count line", -2, 56, Param::NumGrndLayer);
    copied("detailed 57 layer block", -2, 57);
}

void TestFileLayout::paramAtLine()
{
    QFETCH(double, mode);
    QFETCH(int, line);
    QFETCH(bool, holdsValue);
    QFETCH(Param, param);
    const std::optional<Param> found = ::paramAtLine(line, mode);
    QCOMPARE(found.has_value(), holdsValue);
    if (holdsValue)
        QCOMPARE(*found, param);
}

void TestFileLayout::lineTableIsOneTable_data()
{
    QTest::addColumn<double>("mode");
    QTest::addColumn<int>("valueLines");

    // The detailed layout has 9 more value lines than the specified one, 44 against 35. Adding or
    // removing a parameter line changes these totals.
    QTest::newRow("specified") << 0.0 << 35;
    QTest::newRow("U-tube") << -2.0 << 44;
    QTest::newRow("concentric") << -11.0 << 44;
}

// Reading and write-back look lines up in opposite directions; both must agree.
void TestFileLayout::lineTableIsOneTable()
{
    QFETCH(double, mode);
    QFETCH(int, valueLines);
    int found = 0;
    for (int line = 0; line < 100; ++line) {
        if (const std::optional<Param> param = ::paramAtLine(line, mode)) {
            ++found;
            // lineOf() gives one line per parameter, so a parameter entered at two lines fails
            // here at one of them.
            QCOMPARE(lineOf(*param, mode), line);
        }
    }
    // The total catches a line that is missing from both directions, which the comparisons in the
    // loops would not notice.
    QCOMPARE(found, valueLines);
    QCOMPARE(lineOf(Param::NumGrndLayer, mode), layerCountLine(layoutOf(mode)));
    for (int i = 0; i < ParamCount; ++i) {
        const int line = lineOf(Param(i), mode);
        // A negative line means that the parameter has no line in this mode, and there is nothing
        // to look up in return.
        if (line >= 0)
            QCOMPARE(::paramAtLine(line, mode), std::optional<Param>(Param(i)));
    }
}

void TestFileLayout::layerLines_data()
{
    QTest::addColumn<int>("layers");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("specifiedCount");
    QTest::addColumn<int>("detailedCount");

    // Each layer adds three lines. The specified count is 32 + 3 * layers, so 3 layers give 41 and
    // 10 give 62; the detailed count starts from 41.
    QTest::newRow("none") << 0 << QByteArray("0 39 41") << 32 << 41;
    QTest::newRow("three") << 3 << QByteArray("3 39 41") << 41 << 50;
    QTest::newRow("ten") << 10 << QByteArray("10 39 41") << 62 << 71;
}

void TestFileLayout::layerLines()
{
    QFETCH(int, layers);
    QFETCH(QByteArray, header);
    QFETCH(int, specifiedCount);
    QFETCH(int, detailedCount);
    QCOMPARE(layerHeaderText(qint16(layers)), header);
    QCOMPARE(int(paramLineCount(qint16(layers), Layout::Specified)), specifiedCount);
    QCOMPARE(int(paramLineCount(qint16(layers), Layout::Detailed)), detailedCount);
}

void TestFileLayout::paramNames()
{
    for (int i = 0; i < ParamCount; ++i) {
        const ParamInfo &info = paramInfo(Param(i));
        // The addresses are compared, so the lookup must return the table entry itself and not a
        // copy. Two entries with the same name would fail for one of them.
        QCOMPARE(paramByName(QLatin1String(info.name)), &info);
        // Each entry has a pointer for its own type and null for the other, so code can choose by
        // type and then use the matching pointer.
        QVERIFY((info.type == ParamType::Real) == (info.real != nullptr));
        QVERIFY((info.type == ParamType::Integer) == (info.integer != nullptr));
    }
    QCOMPARE(QByteArray(paramInfo(Param::StorThermCond).unit), QByteArray("kJ/hr m K"));
    QCOMPARE(paramByName(QStringLiteral("boredepth")), nullptr);
    // LayerThick holds one value per layer in ParameterSet, so it cannot be found as a single
    // parameter.
    QCOMPARE(paramByName(QStringLiteral("LayerThick")), nullptr);
}

void TestFileLayout::setValueRoundsIntegers()
{
    ParameterSet set;
    setValue(set, Param::NumBore, 2.5);
    setValue(set, Param::BoreDepth, 2.5);
    // NumBore is an integer, and 2.5 rounds to the even neighbour 2. BoreDepth is real and keeps
    // 2.5. The value 40000 is above the qint16 limit of 32767 and throws.
    QCOMPARE(set.NumBore, qint16(2));
    QCOMPARE(valueOf(set, Param::BoreDepth), 2.5);
    QVERIFY_THROWS_EXCEPTION(RuntimeError, setValue(set, Param::NumBore, 40000));

    set.setLayerCount(2);
    // Setting the layer count also sizes the layer vectors, and the new entries start at 0.
    QCOMPARE(set.LayerThick, std::vector<double>(2, 0.0));
    QCOMPARE(set.LayerHtCap.size(), std::size_t(2));
}

QTEST_APPLESS_MAIN(TestFileLayout)
#include "tst_filelayout.moc"
