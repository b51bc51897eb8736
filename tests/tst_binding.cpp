/*
 * Drives the real window with mouse and keyboard and compares the parameter file before and after.
 * A test typically builds a parameter set, turns it into file bytes, opens them in a
 * WindowFixture, edits or leaves the controls and presses Complete; then it looks at the file, the
 * session's parameters, or both. Where bytes are compared after a successful Complete, the
 * expected ones mostly come from writeBackBytes and not from the original file, because loading
 * and collecting may change a value. A refused Complete is checked the other way round: window,
 * file and session must be as they were.
 */
#include "windowfixture.h"

#include "fieldhelp.h"
#include "rangehint.h"

#include "kinddisplay.h"

#include <QDir>
#include <QLabel>

#include <cmath>

using namespace Quorvanel;

// The window shows what the file holds and Complete writes back what the
// window holds, for every Mode kind.
class tst_Binding : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and each of its data rows. Test mode moves the
    // standard paths to separate folders, so the user's own settings are left alone.
    void init() { QStandardPaths::setTestModeEnabled(true); }

    // QtTest finds the rows of a test in the slot of the same name with _data added, so the two
    // must be renamed together.
    void modeKinds_data();
    void modeKinds();
    void valueRoundTrip_data();
    void valueRoundTrip();
    void pipeSignSwitched_data();
    void pipeSignSwitched();
    void hiddenInsulationIsCollected();
    void editsReachTheirLines_data();
    void editsReachTheirLines();
    void visitedFieldKeepsItsValue();
    void tabbingThroughChangesNothing_data();
    void tabbingThroughChangesNothing();
    void modeStaysInItsKind_data();
    void modeStaysInItsKind();
    void modeOutsideKindRefusedAtComplete();
    void integerOverflowRefused();
    void layerCountBelowOne();
    void insulationIndicatorWithoutItem();
};

// Of these two lists modeKinds expects one shown and the other hidden in the detailed kinds, by
// whether the borehole holds U-tubes or concentric tubes.
static const QStringList UTubeControls = {"OutRadUTubeLabel", "OutRadUTubeNTB", "InRadUTubeLabel",
                                      "InRadUTubeNTB", "CentCentLabel", "CenCenHfDisNTB"};
static const QStringList ConcentricTubeControls = {"OutRadInPipeLabel", "OutRadInPipeNTB", "InRadInPipeLabel",
                                           "InRadInPipeNTB", "InRadOutPipeLabel", "InRadOutPipeNTB"};
// Expected on page 2 when Mode is a resistance, and hidden when the resistances come from a file.
static const QStringList PipeRow = {"GrndHXConfLabel", "HXConfCB", "PipePipeHtTransLabel",
                                    "PipePipeHtTransNTB"};

// The picture box shows the bitmap `name`, grown with the layout: its name
// for screen readers, and the bitmap's proportions.
static bool showsPicture(const QLabel *box, const QString &name)
{
    // The proportions are compared with a tolerance because a scaled picture has whole pixels: a
    // bitmap of 200 by 100 has the ratio 2, and shown at 301 by 150 it has 2.007, which is within
    // 0.02.
    const QPixmap shown = box->pixmap();
    const QSize drawn = QPixmap(QLatin1String(":/") + name).size();
    const FieldHelp::PictureText *text = FieldHelp::pictureText(name);
    if (shown.isNull() || !text || box->accessibleName() != QLatin1String(text->name))
        return false;
    // The size without the screen's pixel ratio, so that the check also holds on a scaled display.
    const QSizeF logical = shown.deviceIndependentSize();
    return logical.width() >= drawn.width() && qAbs(logical.width() / logical.height()
                                                    - double(drawn.width()) / drawn.height()) < 0.02;
}

// The rows sit at the edges of the kinds: from 0 upwards Mode is a resistance, below 0 down to -10
// a number of U-tubes with its sign turned, at -11 concentric tubes, and from -12 downwards an
// assignment number with its sign turned. Hence a Mode of -2.5 is expected to show as 2.5.
void tst_Binding::modeKinds_data()
{
    QTest::addColumn<double>("mode");
    QTest::addColumn<QString>("frame");        // page 2
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("picture");      // of BorePicture
    QTest::addColumn<QString>("modeField");    // empty: Mode is not shown
    QTest::addColumn<double>("modeShown");
    QTest::addColumn<QString>("radiusField");  // where BoreRad is shown
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");

    const QString resistance = QStringLiteral("Thermal Resistance between fluid and borehole wall");
    const QString fromFile = QStringLiteral("Thermal Resistances Read from File (Assign #)");
    const QString uTubes = QStringLiteral("Number of U-Tubes per Bore");
    const QString concentric = QStringLiteral("Concentric Tube Ground Heat Exchangers");
    const QString specified = QStringLiteral("SpecifiedBoreFrame"), detailed = QStringLiteral("BoreholeFrame");

    QTest::newRow("0 resistance") << 0.0 << specified << "SpecModeLabel" << resistance << QString()
                                  << "SpecModeNTB" << 0.0 << "SpecBoreRadNTB" << PipeRow << QStringList();
    QTest::newRow("0.15 resistance") << 0.15 << specified << "SpecModeLabel" << resistance << QString()
                                     << "SpecModeNTB" << 0.15 << "SpecBoreRadNTB" << PipeRow << QStringList();
    QTest::newRow("-2 u-tubes") << -2.0 << detailed << "ModeLabel" << uTubes << "ID_UTUBE" << "ModeNTB" << 2.0
                                << "BoreRadNTB" << UTubeControls + QStringList{"ModeNTB"} << ConcentricTubeControls;
    QTest::newRow("-2.5 u-tubes") << -2.5 << detailed << "ModeLabel" << uTubes << "ID_UTUBE" << "ModeNTB"
                                  << 2.5 << "BoreRadNTB" << UTubeControls << ConcentricTubeControls;
    QTest::newRow("-10 u-tubes") << -10.0 << detailed << "ModeLabel" << uTubes << "ID_UTUBE" << "ModeNTB"
                                 << 10.0 << "BoreRadNTB" << UTubeControls << ConcentricTubeControls;
    // No field shows Mode here, so the 0.0 for modeShown fills the column and is not compared.
    QTest::newRow("-11 concentric") << -11.0 << detailed << "ModeLabel" << concentric << "ID_CONCTUBE"
                                    << QString() << 0.0 << "BoreRadNTB" << ConcentricTubeControls
                                    << UTubeControls + QStringList{"ModeNTB"};
    QTest::newRow("-12 from file") << -12.0 << specified << "SpecModeLabel" << fromFile << QString()
                                   << "SpecModeNTB" << 12.0 << "SpecBoreRadNTB" << QStringList() << PipeRow;
    QTest::newRow("-13 from file") << -13.0 << specified << "SpecModeLabel" << fromFile << QString()
                                   << "SpecModeNTB" << 13.0 << "SpecBoreRadNTB" << QStringList() << PipeRow;
    // Read as the detailed layout, shown and collected on the other frame.
    QTest::newRow("-11.5 from file") << -11.5 << detailed << "SpecModeLabel" << fromFile << QString()
                                     << "SpecModeNTB" << 11.5 << "SpecBoreRadNTB" << QStringList() << PipeRow;
}

void tst_Binding::modeKinds()
{
    QFETCH(double, mode);
    QFETCH(QString, frame);
    QFETCH(QString, label);
    QFETCH(QString, modeField);
    QFETCH(QString, picture);
    QFETCH(QString, radiusField);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);

    const QByteArray original = parameterFileFor(typicalSet(mode, 2));
    WindowFixture fixture(original);
    QVERIFY(fixture.show());
    QVERIFY(fixture.messages.texts.isEmpty());
    fixture.goToPage(2);
    QVERIFY(fixture.window->control(controlNamed(frame))->isVisible());

    // QTEST compares with the column of that name in the current row, so the caption needs no
    // fetching.
    QTEST(fixture.window->label(controlNamed(label))->text(), "caption");
    // Just the label that belongs to the kind gets a new caption; the one on the other frame must
    // still read "Mode".
    const QString otherLabel = label == QLatin1String("ModeLabel") ? QStringLiteral("SpecModeLabel")
                                                                     : QStringLiteral("ModeLabel");
    QCOMPARE(fixture.window->label(controlNamed(otherLabel))->text(), QStringLiteral("Mode"));
    // The kinds without a picture name must leave the box empty, so that no drawing of another
    // kind is shown.
    const QPixmap bore = fixture.window->label(Control::BorePicture)->pixmap();
    if (picture.isEmpty())
        QVERIFY(bore.isNull());
    else
        QVERIFY(showsPicture(fixture.window->label(Control::BorePicture), picture));

    if (!modeField.isEmpty())
        QTEST(fixture.window->field(controlNamed(modeField))->value(), "modeShown");
    // The value is read from the field directly, whether or not its frame is on view; the row for
    // -11.5 depends on that.
    QCOMPARE(fixture.window->field(controlNamed(radiusField))->value(), 0.075);
    // isHidden tells whether the control itself was hidden, whatever its parents are. isVisible
    // would also be false for a control on a frame that is not shown, and the check would then say
    // nothing about the control.
    for (const QString &name : shown)
        QVERIFY2(!fixture.window->control(controlNamed(name))->isHidden(), qPrintable(name));
    for (const QString &name : hidden)
        QVERIFY2(fixture.window->control(controlNamed(name))->isHidden(), qPrintable(name));

    // Nothing edited: the file comes back as Cancel writes it.
    const QByteArray asRead = writeBackBytes(original, fixture.session.params(), fixture.path);
    // The expected bytes are worked out before this press, because Complete replaces the session's
    // parameters with those collected from the window.
    fixture.click(Control::CompleteButton);
    QVERIFY(fixture.messages.texts.isEmpty());
    QVERIFY(!fixture.window->isVisible());
    QCOMPARE(fixture.fileBytes(), asRead);
    // A finished edit leaves no backup behind, unlike a refused Complete, after which the backup
    // is still expected.
    QVERIFY(!fixture.backupExists());
}

void tst_Binding::valueRoundTrip_data()
{
    QTest::addColumn<double>("mode");
    QTest::addColumn<QVariantMap>("file");      // values put into a typical file
    // Keys are parameter names here and control names in the next column.
    QTest::addColumn<QVariantMap>("shown");     // control: a field's value, a list's text or index
    QTest::addColumn<QStringList>("messages");  // shown while the file is loaded
    QTest::addColumn<QString>("param");
    QTest::addColumn<double>("collected");      // by Complete

    const QString below = QStringLiteral("Entered Value is Less Than the Minimum Value!");
    const QString above = QStringLiteral("Entered Value is Greater Than the Maximum Value!");
    // The parameter types turn the braces into maps and lists and whole numbers into doubles.
    // Streamed directly, an int would not match a column of doubles, and QtTest would stop.
    const auto row = [](const char *name, double mode, const QVariantMap &file, const QVariantMap &shown,
                        const QStringList &messages, const char *param, double collected) {
        QTest::newRow(name) << mode << file << shown << messages << QString::fromLatin1(param) << collected;
    };

    // The list's sign carries the sign of the value in the resistance kind.
    row("concentric tubes", 0.15, {{"PipePipeHtTrans", 5.0}}, {{"HXConfCB", 0}, {"PipePipeHtTransNTB", 5.0}},
        {}, "PipePipeHtTrans", 5.0);
    // The field shows the size without the sign: -3 in the file becomes index 1 and 3, and
    // Complete puts the sign back.
    row("u-tubes", 0.15, {{"PipePipeHtTrans", -3.0}}, {{"HXConfCB", 1}, {"PipePipeHtTransNTB", 3.0}}, {},
        "PipePipeHtTrans", -3.0);
    // Zero has no sign to go by and is expected to count as U-tubes, index 1.
    row("zero", 0.15, {{"PipePipeHtTrans", 0.0}}, {{"HXConfCB", 1}, {"PipePipeHtTransNTB", 0.0}}, {},
        "PipePipeHtTrans", 0.0);
    // The other kinds pass the value through, whatever its sign; not on view, but loaded as is.
    row("u-tube kind", -2.0, {{"PipePipeHtTrans", -0.3}}, {{"PipePipeHtTransNTB", -0.3}}, {},
        "PipePipeHtTrans", -0.3);
    row("concentric kind", -11.0, {{"PipePipeHtTrans", 0.3}}, {{"PipePipeHtTransNTB", 0.3}}, {},
        "PipePipeHtTrans", 0.3);
    row("file resistance kind", -12.0, {{"PipePipeHtTrans", -0.3}}, {}, {}, "PipePipeHtTrans", -0.3);

    row("circulation 1", 0.15, {{"CircSwitch", 1}}, {{"CircSwitchCB", "Center to Border"}}, {}, "CircSwitch", 1);
    row("circulation -1", 0.15, {{"CircSwitch", -1}}, {{"CircSwitchCB", "Border to Center"}}, {}, "CircSwitch", -1);
    // Neither 0 nor 2 has an entry of its own. They are shown like -1, so Complete writes -1 even
    // though nobody touched the list.
    row("circulation 0", 0.15, {{"CircSwitch", 0}}, {{"CircSwitchCB", "Border to Center"}}, {}, "CircSwitch", -1);
    row("circulation 2", 0.15, {{"CircSwitch", 2}}, {{"CircSwitchCB", "Border to Center"}}, {}, "CircSwitch", -1);

    // A value outside the field's limits is loaded as the limit, and collected so.
    row("above the limits", 0.15, {{"PrePhase", 400}}, {{"PrePhaseNTB", 365.0}}, {above}, "PrePhase", 365);
    row("below the limits", 0.15, {{"InsFrac", -0.5}}, {{"InsFracNTB", 0.0}}, {below}, "InsFrac", 0);

    // StorageVolume is shown as the borehole spacing and collected back from it.
    row("spacing", 0.15, {{"StorageVolume", 50000.0}, {"NumBore", 48}, {"BoreDepth", 100.0}},
        {{"BoreSpaceNTB", 3.468409180985592}}, {}, "StorageVolume", 50000.0);
    // Both spacings fit volume = NumBore * BoreDepth * pi * (0.525 * spacing)^2. In the row above,
    // 50000 / (48 * 100) = 10.4167, divided by 0.8659 gives 12.0299, and the root is 3.4684. Here
    // taking the root and squaring again leaves 999.9999999999999, a rounding difference that
    // QCOMPARE tolerates for doubles.
    row("spacing recomputed", 0.15, {{"StorageVolume", 1000.0}, {"NumBore", 1}, {"BoreDepth", 10.0}},
        {{"BoreSpaceNTB", 10.746472796632082}}, {}, "StorageVolume", 999.9999999999999);
    // A NumBore or BoreDepth below its field's limit is told of and raised; the
    // spacing is worked out from the file's values.
    row("spacing without boreholes", 0.15, {{"StorageVolume", 50000.0}, {"NumBore", 0}},
        {{"BoreSpaceNTB", 0.0}}, {below}, "StorageVolume", 0);
    // A depth of 0 lies within the field's limits, so no message is expected, while -100 further
    // down brings one. In both cases the spacing is 0, and the volume collected from it is 0 as
    // well.
    row("spacing without depth", 0.15, {{"StorageVolume", 50000.0}, {"BoreDepth", 0.0}},
        {{"BoreSpaceNTB", 0.0}}, {}, "StorageVolume", 0);
    // No message is expected here: the volume has no field of its own, and the spacing shown for
    // it is 0.
    row("spacing of a negative volume", 0.15, {{"StorageVolume", -50000.0}}, {{"BoreSpaceNTB", 0.0}}, {},
        "StorageVolume", 0);
    row("spacing of a negative depth", 0.15, {{"BoreDepth", -100.0}}, {{"BoreSpaceNTB", 0.0}}, {below},
        "StorageVolume", 0);
}

// A value in the file is shown, and Complete writes back what is shown.
void tst_Binding::valueRoundTrip()
{
    QFETCH(double, mode);
    QFETCH(QVariantMap, file);
    QFETCH(QVariantMap, shown);
    QFETCH(QStringList, messages);
    QFETCH(QString, param);
    QFETCH(double, collected);

    ParameterSet set = typicalSet(mode, 1);
    // The lookup result is used without a check, so each key in a row must be the name of an
    // existing parameter.
    for (auto it = file.cbegin(); it != file.cend(); ++it)
        setValue(set, paramByName(it.key())->param, it.value().toDouble());
    const QByteArray original = parameterFileFor(set);
    WindowFixture fixture(original);
    // Checked before the window is shown: a value outside its limits is told of while the file is
    // loaded.
    QCOMPARE(fixture.messages.texts, messages);
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const Control control = controlNamed(it.key());
        // combo gives null for a control that is not a list, and the value is then looked up as a
        // number field.
        if (SelectCombo *list = fixture.window->combo(control)) {
            // A string in the row stands for the text of the entry picked, a number for its index.
            if (it.value().typeId() == QMetaType::QString)
                QCOMPARE(list->currentText(), it.value().toString());
            else
                QCOMPARE(list->currentIndex(), it.value().toInt());
        } else {
            QCOMPARE(fixture.field(control)->value(), it.value().toDouble());
        }
    }

    QVERIFY(fixture.show());
    fixture.click(Control::CompleteButton);
    // The list must not have grown, so Complete accepted the values without a message of its own.
    QCOMPARE(fixture.messages.texts, messages);
    QVERIFY(!fixture.window->isVisible());
    const double value = valueOf(fixture.session.params(), paramByName(param)->param);
    // The rows with no boreholes or no depth would give infinity or not-a-number if the volume
    // were simply divided by them.
    QVERIFY(std::isfinite(value));
    QCOMPARE(value, collected);
    // The parameters are those after Complete, so this ties the file to what was collected, and
    // not to what was read.
    QCOMPARE(fixture.fileBytes(), writeBackBytes(original, fixture.session.params(), fixture.path));
}

// Picking the other configuration turns the value's sign.
void tst_Binding::pipeSignSwitched_data()
{
    QTest::addColumn<double>("inFile");
    QTest::addColumn<int>("picked");
    QTest::addColumn<double>("written");
    // Index 1 stands for U-tubes and index 0 for concentric tubes. The number field is left alone,
    // so 5 with index 1 has to come out as -5.
    QTest::newRow("switched to u-tubes") << 5.0 << 1 << -5.0;
    QTest::newRow("switched to concentric") << -3.0 << 0 << 3.0;
}

void tst_Binding::pipeSignSwitched()
{
    QFETCH(double, inFile);
    QFETCH(int, picked);
    ParameterSet set = typicalSet(0.15, 1);
    set.PipePipeHtTrans = inFile;
    WindowFixture fixture(parameterFileFor(set));
    QVERIFY(fixture.show());
    fixture.goToPage(2);
    fixture.pick(Control::HXConfCB, picked);
    fixture.click(Control::CompleteButton);
    QVERIFY(fixture.messages.texts.isEmpty());
    QTEST(fixture.reread().PipePipeHtTrans, "written");
}

// Index 0 hides the insulation fields, but they are still loaded and collected. Skipping hidden
// fields in either direction would lose the values in the file.
void tst_Binding::hiddenInsulationIsCollected()
{
    ParameterSet set = typicalSet(0.15, 1);
    set.InsulInd = 0;
    const QByteArray original = parameterFileFor(set);
    WindowFixture fixture(original);
    QVERIFY(fixture.show());
    QVERIFY(!fixture.field(Control::InsThickNTB)->isVisible());
    QCOMPARE(fixture.field(Control::InsFracNTB)->value(), 0.25);
    QCOMPARE(fixture.field(Control::InsThickNTB)->value(), 0.2);
    QCOMPARE(fixture.field(Control::InsThermCondNTB)->value(), 0.144);

    // Picked and picked back: the hidden values still go back as read.
    fixture.pick(Control::InsulIndCB, 2);
    // Typed while index 2 shows the field. Going back to index 0 hides it but does not undo the
    // entry, so 0.35 is expected in the file along with the indicator 0.
    fixture.type(Control::InsThickNTB, QStringLiteral("0.35"));
    fixture.pick(Control::InsulIndCB, 0);
    fixture.click(Control::CompleteButton);
    const ParameterSet written = fixture.reread();
    QCOMPARE(int(written.InsulInd), 0);
    QCOMPARE(written.InsFrac, 0.25);
    QCOMPARE(written.InsThick, 0.35);
    QCOMPARE(written.InsThermCond, 0.144);
}

void tst_Binding::editsReachTheirLines_data()
{
    QTest::addColumn<double>("mode");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("param");
    // Where a number has no minus sign, a blank takes its place, and one more blank follows the
    // digits: 120.5 gives " 120.5 " and -3 gives "-3 ".
    QTest::addColumn<QByteArray>("line");   // the value line written

    QTest::newRow("page 1 depth") << 0.15 << 1 << "BoreDepthNTB" << "120.5" << "BoreDepth" << QByteArray(" 120.5 ");
    QTest::newRow("page 1 integer") << 0.15 << 1 << "NumRadNTB" << "7" << "NumRad" << QByteArray(" 7 ");
    QTest::newRow("page 2 resistance") << 0.15 << 2 << "SpecModeNTB" << "0.2" << "Mode" << QByteArray(" 0.2 ");
    QTest::newRow("page 2 specified radius") << -12.0 << 2 << "SpecBoreRadNTB" << "0.08" << "BoreRad"
                                             << QByteArray(" 0.08 ");
    // The field takes the number of U-tubes without a sign: 3 typed is -3 in the file.
    QTest::newRow("page 2 u-tubes") << -2.0 << 2 << "ModeNTB" << "3" << "Mode" << QByteArray("-3 ");
    QTest::newRow("page 2 u-tube radius") << -2.0 << 2 << "InRadUTubeNTB" << "0.012" << "InRadUTube"
                                          << QByteArray(" 0.012 ");
    QTest::newRow("page 2 concentric pipe") << -11.0 << 2 << "InRadOutPipeNTB" << "0.045" << "InRadOutPipe"
                                            << QByteArray(" 0.045 ");
    QTest::newRow("page 2 fluid") << -11.0 << 2 << "FluidDensNTB" << "998.2" << "FluidDens"
                                  << QByteArray(" 998.2 ");
    QTest::newRow("page 3 temperature") << 0.15 << 3 << "MaxStorTempNTB" << "-85.25" << "MaxStorTemp"
                                        << QByteArray("-85.25 ");
    // Two rows are needed to tell the rounding apart. Rounding halves up would turn 2.5 into 3,
    // and cutting off would turn 3.5 into 3; halves to even give 2 and 4.
    QTest::newRow("page 3 rounded half to even") << 0.15 << 3 << "NumPreYrNTB" << "2.5" << "NumPreYr"
                                                 << QByteArray(" 2 ");
    QTest::newRow("page 3 rounded up to even") << 0.15 << 3 << "NumPreYrNTB" << "3.5" << "NumPreYr"
                                               << QByteArray(" 4 ");
    QTest::newRow("page 5 inlet") << -2.0 << 5 << "InletFluidTempNTB" << "55" << "InletFluidTemp"
                                  << QByteArray(" 55 ");
}

void tst_Binding::editsReachTheirLines()
{
    QFETCH(double, mode);
    QFETCH(int, page);
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(QString, param);
    QFETCH(QByteArray, line);

    const QByteArray original = parameterFileFor(typicalSet(mode, 2));
    WindowFixture fixture(original);
    // A copy taken before the edit, as Complete changes the session's parameters.
    const ParameterSet asRead = fixture.session.params();
    QVERIFY(fixture.show());
    fixture.goToPage(page);
    fixture.type(controlNamed(fieldName), typed);
    fixture.click(Control::CompleteButton);
    QVERIFY(fixture.messages.texts.isEmpty());

    // The line number depends on Mode as well as on the parameter. The Mode from before the edit
    // will do even where Mode itself is edited, since the typed values stay within their kind.
    const int n = lineOf(paramByName(param)->param, mode);
    // In the first row the expected line is " 120.5 ", 7 characters, filled with 3 blanks to 10
    // and followed by "! BoreDepth".
    const QList<QByteArray> after = fixture.fileLines();
    // The description after the value field stays.
    QCOMPARE(after.value(n), line.leftJustified(10, ' ') + "! " + param.toLatin1());
    // Every other line is as Cancel writes it, but the recomputed storage volume.
    const QList<QByteArray> before = writeBackBytes(original, asRead, fixture.path).split('\n');
    // The volume is collected from spacing, number of boreholes and depth, so an edited depth
    // changes this line too. It is left out of the comparison for that row alone.
    const int volumeLine = lineOf(Param::StorageVolume, mode);
    for (int i = 0; i < before.size(); ++i) {
        if (i != n && !(param == QLatin1String("BoreDepth") && i == volumeLine))
            QCOMPARE(after.value(i), before[i].chopped(before[i].endsWith('\r') ? 1 : 0));
    }
}

// Both values have four decimals, so taking them back from a rounded display could lose digits.
// One field gets and loses the focus, the other is left alone, and both must come back exactly as
// they were in the file.
void tst_Binding::visitedFieldKeepsItsValue()
{
    ParameterSet set = typicalSet(0.15, 1);
    set.HeaderDepth = 1.2346;
    set.StorThermCond = 8.8765;
    WindowFixture fixture(parameterFileFor(set));
    QVERIFY(fixture.show());

    // HeaderDepth is tabbed through, StorThermCond never visited.
    QTest::mouseClick(fixture.field(Control::HeaderDepthNTB)->lineEdit(), Qt::LeftButton);
    // The click has put the focus into the field, so the Tab goes there and makes the field handle
    // being left.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    fixture.click(Control::CompleteButton);
    const ParameterSet written = fixture.reread();
    QCOMPARE(written.HeaderDepth, 1.2346);
    QCOMPARE(written.StorThermCond, 8.8765);
}

void tst_Binding::tabbingThroughChangesNothing_data()
{
    QTest::addColumn<QString>("example");
    const QDir examples(QStringLiteral(QUORVANEL_EXAMPLES));
    // A parameter file added to the examples folder becomes a row here without a change to the
    // test.
    for (const QString &name : examples.entryList({QStringLiteral("*.dat")}))
        QTest::newRow(qPrintable(name)) << examples.filePath(name);
    // Values whose shown text is rounded to nothing, or to fewer digits.
    ParameterSet set = typicalSet(-2, 2);
    set.BoreRad = 0.0575;
    set.CenCenHfDis = 0.0255;
    set.GapThick = 0.0004;
    set.LayerThick[0] = 12.3456;
    set.LayerHtCap[0] = 2000.0004;
    set.StorageVolume = 49999;
    // The column holds a path for the examples but the content itself for this row. Base64 carries
    // the bytes unchanged through a QString.
    QTest::newRow("rounded displays") << QString::fromLatin1(parameterFileFor(set).toBase64());
}

// Every field of every page gets the focus and loses it again, nothing typed:
// Complete writes what it writes without a visit.
void tst_Binding::tabbingThroughChangesNothing()
{
    QFETCH(QString, example);
    // Text that names an existing file is read as a path; anything else is decoded as Base64
    // content.
    const QByteArray content = QFile::exists(example) ? readBytes(example)
                                                      : QByteArray::fromBase64(example.toLatin1());
    // The yardstick is a run without visits and not the content read, since Complete may rewrite a
    // line on its own, such as the storage volume worked out from the spacing. The block closes
    // that window before the second one opens, so the two do not compete for the focus.
    QByteArray unvisited;
    {
        WindowFixture fixture(content);
        QVERIFY(fixture.show());
        fixture.click(Control::CompleteButton);
        QVERIFY(!fixture.window->isVisible());
        unvisited = fixture.fileBytes();
    }
    WindowFixture fixture(content);
    QVERIFY(fixture.show());
    QStringList visited;
    for (int page = 1; page <= 5; ++page) {
        fixture.goToPage(page);
        // The focus may arrive only after some events have run, so this waits for it. The loop
        // below uses the focused widget without checking for null.
        QTRY_VERIFY(QApplication::focusWidget());
        // Round the page twice, as far as the focus goes.
        for (int step = 0; step < 80; ++step) {
            QWidget *focus = QApplication::focusWidget();
            // The focus sits in the line edit inside the number box, so the box is its parent. For
            // other focused widgets the cast may give null, and they are tabbed through without
            // being noted.
            if (auto *box = qobject_cast<NumberTextBox *>(focus->parentWidget()))
                visited.append(box->objectName());
            QTest::keyClick(focus, Qt::Key_Tab);
        }
    }
    // Going round the page more than once records a field repeatedly.
    visited.removeDuplicates();
    // Page 1 alone holds a dozen fields; every page was reached.
    for (const char *name : {"BoreSpaceNTB", "HeaderDepthNTB", "NumSimYrNTB", "LayerThickNTB", "AirTempNTB"})
        QVERIFY2(visited.contains(QLatin1String(name)), name);
    // Pressed on page 5, after the visits to all pages, while the unvisited run pressed it without
    // turning a page. The bytes must not depend on either.
    fixture.click(Control::CompleteButton);
    QVERIFY(!fixture.window->isVisible());
    QCOMPARE(fixture.fileBytes(), unvisited);
}

void tst_Binding::modeStaysInItsKind_data()
{
    QTest::addColumn<double>("mode");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("written");
    QTest::addColumn<QString>("note");     // the note shown on leaving the field; empty: none

    const QString resistance = QStringLiteral(
        "Thermal Resistance between fluid and borehole wall: 0 to 99999 K h m/kJ");
    const QString uTubes = QStringLiteral("Number of U-Tubes per Bore: more than 0 and at most 10");
    const QString assignment = QStringLiteral("Thermal Resistances Read from File (Assign #): 12 to 99999");

    QTest::newRow("resistance kept") << 0.15 << "SpecModeNTB" << "0" << 0.0 << QString();
    // The refused entry falls back to the value before it, so 0.15 is still written.
    QTest::newRow("resistance made negative") << 0.15 << "SpecModeNTB" << "-0.5" << 0.15 << resistance;
    QTest::newRow("u-tubes kept") << -2.0 << "ModeNTB" << "10" << -10.0 << QString();
    QTest::newRow("u-tubes fraction") << -2.0 << "ModeNTB" << "1.5" << -1.5 << QString();
    // Taken over with the sign turned, 0 would make Mode a resistance, 11 would make it -11 and so
    // concentric, and -0.5 would make it 0.5, a resistance again. Each would change the kind that
    // the window was laid out for.
    QTest::newRow("no u-tubes") << -2.0 << "ModeNTB" << "0" << -2.0 << uTubes;
    QTest::newRow("u-tubes made concentric") << -2.0 << "ModeNTB" << "11" << -2.0 << uTubes;
    QTest::newRow("u-tubes made resistance") << -2.0 << "ModeNTB" << "-0.5" << -2.0 << uTubes;
    QTest::newRow("assignment edited") << -12.0 << "SpecModeNTB" << "15" << -15.0 << QString();
    // An assignment of 11 would become Mode -11, the concentric kind, so 12 is the smallest number
    // taken.
    QTest::newRow("assignment too small") << -12.0 << "SpecModeNTB" << "11" << -12.0 << assignment;
    QTest::newRow("assignment made concentric") << -13.0 << "SpecModeNTB" << "11" << -13.0 << assignment;
    // Between -12 and -10 the assignment number stays as read.
    QTest::newRow("-11.5 kept as read") << -11.5 << "SpecModeNTB" << "20" << -11.5 << QString();
    // The number put into the field is not collected for these values of Mode, which is why 3
    // leaves -10.5 as it was.
    QTest::newRow("-10.5 kept as read") << -10.5 << "SpecModeNTB" << "3" << -10.5 << QString();
}

void tst_Binding::modeStaysInItsKind()
{
    QFETCH(double, mode);
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(double, written);
    QFETCH(QString, note);

    const QByteArray original = parameterFileFor(typicalSet(mode, 2));
    WindowFixture fixture(original);
    QVERIFY(fixture.show());
    fixture.goToPage(2);
    NumberTextBox *modeBox = fixture.window->field(controlNamed(fieldName));
    // The assignment number of -11.5 sits on the frame that page 2 does not show.
    if (modeBox->isVisible()) {
        fixture.type(controlNamed(fieldName), typed);
        // The check runs when the field is left, so typing alone would not bring up the note.
        QTest::keyClick(modeBox->lineEdit(), Qt::Key_Tab);
    } else {
        // Keys cannot be typed into a field that is not on view, so the value is set from code.
        // That skips the check on leaving, and no note is expected.
        modeBox->setValue(typed.toDouble());
    }
    // A number the kind does not take is refused on leaving, as one beyond the limits is.
    const RangeHint *shown = RangeHint::of(fixture.window.get());
    // No hint at all and a hidden hint both count as no note.
    QCOMPARE(shown && shown->isVisible() ? shown->text() : QString(), note);
    // By now a refused entry has been replaced by the value before it, so Complete is expected to
    // go through without a message.
    fixture.click(Control::CompleteButton);

    QVERIFY(fixture.messages.texts.isEmpty());
    QVERIFY(!fixture.window->isVisible());
    QCOMPARE(fixture.reread().Mode, written);
}

// A Mode that the window's code sets outside the kind is refused by Complete,
// which says why and keeps the window and the file.
void tst_Binding::modeOutsideKindRefusedAtComplete()
{
    const QByteArray original = parameterFileFor(typicalSet(-2.0, 2));
    WindowFixture fixture(original);
    QVERIFY(fixture.show());
    // Setting the value from code passes by the check made on leaving the field, so Complete is
    // the one to catch the 11.
    fixture.window->field(Control::ModeNTB)->setValue(11);
    fixture.click(Control::CompleteButton);

    QCOMPARE(fixture.messages.texts,
             QStringList{QStringLiteral("Number of U-Tubes per Bore must be more than 0 and at most 10.")});
    QVERIFY(fixture.window->isVisible());
    // The window was on page 1. Complete has to turn to the page of the refused field and put the
    // focus there.
    QCOMPARE(fixture.window->pageNumber(), 2);
    QCOMPARE(QApplication::focusWidget(), fixture.window->field(Control::ModeNTB)->lineEdit());
    QCOMPARE(fixture.fileBytes(), original);
    // The edit is not finished, so the backup has to stay.
    QVERIFY(fixture.backupExists());
    // Had the collected values been stored before the check, the session would now hold -11.
    QCOMPARE(fixture.session.params().Mode, -2.0);
}

void tst_Binding::integerOverflowRefused()
{
    const QByteArray original = parameterFileFor(typicalSet(0.15, 2));
    WindowFixture fixture(original);
    QVERIFY(fixture.show());
    // Within the field's limits, beyond what the file's integer can hold: the
    // field refuses it on leaving, as its help says.
    NumberTextBox *regions = fixture.field(Control::NumVertNTB);
    fixture.type(Control::NumVertNTB, QStringLiteral("40000"));
    // Leaving the field is what triggers the check against 32767, the largest signed 16-bit
    // number.
    QTest::keyClick(regions->lineEdit(), Qt::Key_Tab);
    const RangeHint *note = RangeHint::of(fixture.window.get());
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("Number of Vertical Regions: 1 to 32767"));
    // The refused 40000 is gone, and the value from the file is back.
    QCOMPARE(regions->value(), 4.0);

    // Set past that by the window's code, Complete refuses it and says why.
    regions->setValue(40000);
    // Moves away from the field's page first, so that being on page 1 afterwards shows that
    // Complete turned back to it.
    fixture.goToPage(3);
    fixture.click(Control::CompleteButton);
    QCOMPARE(fixture.messages.texts,
             QStringList{"Number of Vertical Regions must be a whole number from -32768 to 32767."});
    QVERIFY(fixture.window->isVisible());
    QCOMPARE(fixture.window->pageNumber(), 1);
    QCOMPARE(QApplication::focusWidget(), regions->lineEdit());
    QCOMPARE(fixture.fileBytes(), original);
    QVERIFY(fixture.backupExists());

    // Mended, Complete goes through.
    fixture.type(Control::NumVertNTB, QStringLiteral("32767"));
    // The same window is used again, which shows that a refusal does not block a later Complete.
    // 32767 is the largest number allowed and must be accepted.
    fixture.click(Control::CompleteButton);
    QCOMPARE(int(fixture.reread().NumVert), 32767);
}

// A file with 0 layers is raised to the field's minimum of 1. The layer list, the layer fields and
// the written file must all follow that count, with zeros for the layer that the file did not
// have.
void tst_Binding::layerCountBelowOne()
{
    ParameterSet set = typicalSet(0.15, 0);
    WindowFixture fixture(parameterFileFor(set));
    QCOMPARE(fixture.messages.texts, QStringList{"Entered Value is Less Than the Minimum Value!"});
    QCOMPARE(fixture.field(Control::NumGrndLayerNTB)->value(), 1.0);
    QCOMPARE(fixture.combo(Control::GrndLayCB)->count(), 1);
    QCOMPARE(fixture.combo(Control::GrndLayCB)->currentText(), QStringLiteral("1"));
    for (Control box : {Control::LayerThermCondNTB, Control::LayerHtCapNTB, Control::LayerThickNTB})
        QCOMPARE(fixture.field(box)->value(), 0.0);

    QVERIFY(fixture.show());
    fixture.click(Control::CompleteButton);
    const ParameterSet written = fixture.reread();
    QCOMPARE(int(written.NumGrndLayer), 1);
    // One element holding 0, so the added layer really is written and the layer data agrees with
    // the count of 1.
    QCOMPARE(written.LayerThick, std::vector<double>{0.0});
}

// An indicator of 3 has no entry in the list. It must survive an untouched Complete, yet give way
// once an entry is picked.
void tst_Binding::insulationIndicatorWithoutItem()
{
    ParameterSet set = typicalSet(0.15, 1);
    set.InsulInd = 3;
    const QByteArray original = parameterFileFor(set);
    {
        WindowFixture fixture(original);
        QVERIFY(fixture.show());
        // Nothing is selected, and Complete must not take this -1 for the indicator: 3 is expected
        // in the file.
        QCOMPARE(fixture.combo(Control::InsulIndCB)->currentIndex(), -1);
        // Any other index shows the fields and the picture of index 2.
        QVERIFY(fixture.field(Control::InsFracNTB)->isVisible());
        QVERIFY(showsPicture(fixture.window->label(Control::PictureIns), QStringLiteral("ID_INS2")));
        fixture.click(Control::CompleteButton);
        QCOMPARE(int(fixture.reread().InsulInd), 3);
    }
    // A second window starts from the same bytes, since the first one is finished after its
    // Complete.
    WindowFixture fixture(original);
    QVERIFY(fixture.show());
    fixture.pick(Control::InsulIndCB, 2);
    fixture.click(Control::CompleteButton);
    QCOMPARE(int(fixture.reread().InsulInd), 2);
}

// Creates the application object that widgets need and runs the slots. The class with Q_OBJECT
// stands in a source file, so the generated moc code has to be included after it.
QTEST_MAIN(tst_Binding)
#include "tst_binding.moc"
