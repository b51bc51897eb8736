#include "fieldtable.h"
#include "linetable.h"

#include <QTest>

#include <set>

using namespace Quorvanel;

// The field table without the window: what each Mode kind collects must
// reach the file, once, by a rule that fits the value's type.
class TestFieldTable : public QObject
{
    Q_OBJECT

private slots:
    void valueStepsReachTheFile_data();
    void valueStepsReachTheFile();
};

void TestFieldTable::valueStepsReachTheFile_data()
{
    QTest::addColumn<double>("mode");
    QTest::newRow("resistance") << 0.15;
    QTest::newRow("u-tubes") << -2.0;
    QTest::newRow("concentric") << -11.0;
    QTest::newRow("resistances from file") << -12.0;
    QTest::newRow("resistances from file, detailed layout") << -11.5;
}

void TestFieldTable::valueStepsReachTheFile()
{
    QFETCH(double, mode);
    std::set<Param> seen;
    for (const ValueStep &step : valueSteps(kindOf(mode))) {
        const char *name = paramInfo(step.param).name;
        QVERIFY2(seen.insert(step.param).second, name);
        // A value collected without a line of its own would be lost on Complete.
        QVERIFY2(lineOf(step.param, mode) >= 0, name);
        const bool integerRule = step.collect == Collect::Integer || step.collect == Collect::Layers
                                 || step.collect == Collect::InsulIndex
                                 || step.collect == Collect::CircIndex;
        QVERIFY2(integerRule == (paramInfo(step.param).type == ParamType::Integer), name);
        QCOMPARE(valueStep(step.param, kindOf(mode)), &step);
    }
    QVERIFY(!kindCaption(kindOf(mode)).isEmpty());
}

QTEST_MAIN(TestFieldTable)
#include "tst_fieldtable.moc"
