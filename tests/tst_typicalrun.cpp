/*
 * Each data row drives the real window through one edit and compares the saved bytes with a stored
 * expected file. The backup is checked at both ends: equal to the original before the window
 * shows, gone once Complete has closed it.
 */
#include "windowfixture.h"

#include <QComboBox>

using namespace Quorvanel;

// A user's whole run on the bundled examples: start-up on the host's quoted
// path, a few pages, one edit, Complete, and the rewritten file line by line.
class tst_TypicalRun : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every row, so standard paths point at Qt's test locations and not the user's
    // own.
    void init() { QStandardPaths::setTestModeEnabled(true); }

    void run_data();
    void run();
};

void tst_TypicalRun::run_data()
{
    QTest::addColumn<QString>("example");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("layer");        // picked in GrndLayCB first, 0 for none
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // the file after Complete

    QTest::newRow("specified, layer 2 conductivity")
        << "specified-2layers.dat" << 4 << 2 << "LayerThermCondNTB" << "10.5"
        << "typical-run-specified.expected";
    QTest::newRow("u-tubes, outer radius")
        << "detailed-utube-3layers.dat" << 2 << 0 << "OutRadUTubeNTB" << "0.017"
        << "typical-run-utube.expected";
    QTest::newRow("concentric, inner pipe")
        << "detailed-concentric-4layers.dat" << 2 << 0 << "InRadInPipeNTB" << "0.0185"
        << "typical-run-concentric.expected";
}

void tst_TypicalRun::run()
{
    QFETCH(QString, example);
    QFETCH(int, page);
    QFETCH(int, layer);
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    const QByteArray original = readBytes(QStringLiteral(QUORVANEL_EXAMPLES "/") + example);
    QVERIFY(!original.isEmpty());
    WindowFixture fixture(original);
    QCOMPARE(readBytes(fixture.session.backupPath()), original);
    QVERIFY(fixture.show());
    QCOMPARE(fixture.window->pageNumber(), 1);

    fixture.goToPage(page);
    // Rows count layers from 1 and the combo box from 0, so layer 2 picks index 1. The pick
    // precedes the typing so that the value goes to that layer.
    if (layer > 0)
        fixture.pick(Control::GrndLayCB, layer - 1);
    fixture.type(controlNamed(fieldName), typed);
    fixture.click(Control::CompleteButton);
    QVERIFY(fixture.messages.texts.isEmpty());
    QVERIFY(!fixture.window->isVisible());
    QVERIFY(!fixture.backupExists());

    const QList<QByteArray> want = readBytes(QStringLiteral(QUORVANEL_TEST_DATA "/") + expected).split('\n');
    const QList<QByteArray> got = fixture.fileBytes().split('\n');
    // Running to the longer list catches missing and surplus lines, as value(n) yields an empty
    // array past the end. The zero-based number prefix makes a failure name its line; a carriage
    // return stays in the compared text.
    for (int n = 0; n < qMax(want.size(), got.size()); ++n)
        QCOMPARE(QByteArray::number(n) + ": " + got.value(n), QByteArray::number(n) + ": " + want.value(n));
}

QTEST_MAIN(tst_TypicalRun)
#include "tst_typicalrun.moc"
