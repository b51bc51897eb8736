/*
 * Edits ground layers in a live window and checks what the controls then show and, where Complete
 * is clicked, what the saved file holds. A test builds a parameter set, turns it into file bytes,
 * opens a WindowFixture on them, edits, and reads the file again for comparison. The three layer
 * fields stand for whichever layer the list has selected, so a layer has to be picked before its
 * values are typed or read. enter() leaves a field with Tab, while type() alone leaves the edit
 * pending, and the tests depend on that difference.
 */
#include "windowfixture.h"

using namespace Quorvanel;

// Page 4: the layer count, the layer list and the three layer fields, driven
// by real focus changes and clicks.
class tst_LayerEditor : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test row and turns the writable QStandardPaths locations to test folders,
    // away from the user's own.
    void init() { QStandardPaths::setTestModeEnabled(true); }

    void countChange_data();
    void countChange();
    void editSurvivesTabbingThroughCount();
    void rowsAddedBack_data();
    void rowsAddedBack();
    void editThenCompleteAtOnce();
    void moreLayersThanTheCountAllows();
    void layerValueBeyondRange_data();
    void layerValueBeyondRange();
};

using Values = std::array<double, 3>;

// The expected values of one layer, in the same order as shownLayer() so that the two arrays
// compare directly. `layer` counts from 1 and must exist in the set: layer 3 reads index 2 of each
// vector.
static Values fileLayer(const ParameterSet &set, int layer)
{
    const size_t i = size_t(layer - 1);
    return {set.LayerThermCond[i], set.LayerHtCap[i], set.LayerThick[i]};
}

// Reads whichever layer is selected now, so the caller picks one first.
static Values shownLayer(const WindowFixture &fixture)
{
    return {fixture.field(Control::LayerThermCondNTB)->value(), fixture.field(Control::LayerHtCapNTB)->value(),
            fixture.field(Control::LayerThickNTB)->value()};
}

// The list's texts in order, so that one comparison covers their count, order and wording.
static QStringList items(const SelectCombo *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// The texts the layer list should hold for a count: 3 gives "1", "2", "3".
static QStringList numbers(int count)
{
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts << QString::number(i);
    return texts;
}

// Types into a field and leaves it with Tab.
static void enter(WindowFixture &fixture, Control target, const QString &text)
{
    fixture.type(target, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

// The layer block of the written file holds exactly 3 × count lines after the
// count line, followed by the lines that followed the old block.
static void verifyLayerBlock(const WindowFixture &fixture, const QByteArray &original, int count)
{
    // The position of the count line depends on the Mode, so it is looked up from the session's
    // own parameters.
    const int countLine = layerCountLine(layoutOf(fixture.session.params().Mode));
    const QList<QByteArray> before = original.split('\n');
    const QList<QByteArray> after = fixture.fileBytes().split('\n');
    // The old count comes from the original bytes, not from the set, so the check also works when
    // the file holds more layers than may be written.
    const int oldCount = int(parseReal(valueField(before[countLine])));
    QCOMPARE(valueField(after[countLine]).trimmed(), QByteArray::number(count));
    // Outside the block the number of lines must not change. Going from 3 layers to 5, the block
    // grows from 9 lines to 15, so the whole file gains 6.
    QCOMPARE(after.size() - 3 * count, before.size() - 3 * oldCount);
    // Starts at the first line after the old block. With 3 layers set to 5 that is countLine + 10
    // in the old file, and the same text must stand 6 lines further down in the new one.
    for (int i = countLine + 1 + 3 * oldCount; i < before.size(); ++i)
        QCOMPARE(after[i - 3 * oldCount + 3 * count], before[i]);
}

void tst_LayerEditor::countChange_data()
{
    QTest::addColumn<int>("fileLayers");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");

    QTest::newRow("3 set to 5") << 3 << "5" << 5;
    QTest::newRow("5 set to 2") << 5 << "2" << 2;
    // A half goes to the even neighbour: 2.5 and 1.5 both give 2, where rounding halves up would
    // make 3 of the first.
    QTest::newRow("2.5 rounds to even") << 3 << "2.5" << 2;
    QTest::newRow("1.5 rounds to even") << 3 << "1.5" << 2;
    QTest::newRow("1 set to 10") << 1 << "10" << 10;
    // Outside 1 to 10 the field goes back to what it held.
    QTest::newRow("0 typed") << 3 << "0" << 3;
    QTest::newRow("11 typed") << 3 << "11" << 3;
}

// Layers the file had keep their values and layers added by a larger count start as zeros. This is
// checked twice, in the fields before Complete and in the file after it.
void tst_LayerEditor::countChange()
{
    QFETCH(int, fileLayers);
    QFETCH(QString, typed);
    QFETCH(int, count);
    const ParameterSet set = typicalSet(0.15, fileLayers);
    const QByteArray original = parameterFileFor(set, 3);
    WindowFixture fixture(original);
    QVERIFY(fixture.show());
    fixture.goToPage(4);

    enter(fixture, Control::NumGrndLayerNTB, typed);
    SelectCombo *list = fixture.combo(Control::GrndLayCB);
    QCOMPARE(items(list), numbers(count));
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(fixture.window->layers().size(), size_t(count));
    for (int layer = 1; layer <= count; ++layer) {
        // The list counts from 0 and the layers from 1.
        fixture.pick(Control::GrndLayCB, layer - 1);
        QCOMPARE(shownLayer(fixture), layer <= fileLayers ? fileLayer(set, layer) : Values{});
    }

    fixture.click(Control::CompleteButton);
    // Complete has to close the window; the file is compared after that.
    QVERIFY(!fixture.window->isVisible());
    verifyLayerBlock(fixture, original, count);
    const ParameterSet written = fixture.reread();
    QCOMPARE(int(written.NumGrndLayer), count);
    for (int layer = 1; layer <= count; ++layer)
        QCOMPARE(fileLayer(written, layer), layer <= fileLayers ? fileLayer(set, layer) : Values{});
}

void tst_LayerEditor::editSurvivesTabbingThroughCount()
{
    WindowFixture fixture(parameterFileFor(typicalSet(-2, 3)));
    QVERIFY(fixture.show());
    fixture.goToPage(4);
    fixture.pick(Control::GrndLayCB, 1);
    enter(fixture, Control::LayerThickNTB, QStringLiteral("42.5"));

    // Through the count field without a change, and once more with the
    // same count typed again.
    QTest::mouseClick(fixture.field(Control::NumGrndLayerNTB)->lineEdit(), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    enter(fixture, Control::NumGrndLayerNTB, QStringLiteral("3"));
    // Typing the same count is no change, so the second layer stays selected. A real change,
    // below, puts the selection back on the first.
    QCOMPARE(fixture.combo(Control::GrndLayCB)->currentIndex(), 1);
    QCOMPARE(fixture.field(Control::LayerThickNTB)->value(), 42.5);

    // A real change keeps the rows that remain, edits included.
    enter(fixture, Control::NumGrndLayerNTB, QStringLiteral("4"));
    QCOMPARE(fixture.combo(Control::GrndLayCB)->currentIndex(), 0);
    fixture.pick(Control::GrndLayCB, 1);
    QCOMPARE(fixture.field(Control::LayerThickNTB)->value(), 42.5);

    fixture.click(Control::CompleteButton);
    const ParameterSet written = fixture.reread();
    QCOMPARE(int(written.NumGrndLayer), 4);
    // The second value is the edit, and the final 0 is the fourth row that the larger count added.
    QCOMPARE(written.LayerThick, (std::vector<double>{10, 42.5, 20, 0}));
}

void tst_LayerEditor::rowsAddedBack_data()
{
    QTest::addColumn<QString>("grown");      // a count entered first, if any
    QTest::addColumn<int>("edited");         // the layer edited then
    QTest::addColumn<QStringList>("counts"); // counts entered after the edit
    QTest::addColumn<double>("shown");       // the edited layer's thickness after

    // A layer the file never had comes back as zeros ...
    QTest::newRow("5 to 4 to 5") << "5" << 5 << QStringList{"4", "5"} << 0.0;
    // ... and one it had comes back with the file's values.
    QTest::newRow("3 to 2 to 3") << QString() << 3 << QStringList{"2", "3"} << 20.0;
}

// Lowering the count drops the edit of the removed layer: the 77 typed here must not come back
// when the count is raised again.
void tst_LayerEditor::rowsAddedBack()
{
    QFETCH(QString, grown);
    QFETCH(int, edited);
    QFETCH(QStringList, counts);
    WindowFixture fixture(parameterFileFor(typicalSet(0.15, 3)));
    QVERIFY(fixture.show());
    fixture.goToPage(4);
    if (!grown.isEmpty())
        enter(fixture, Control::NumGrndLayerNTB, grown);
    // `edited` may be a layer that exists only after `grown` was entered, so the pick comes after
    // it.
    fixture.pick(Control::GrndLayCB, edited - 1);
    enter(fixture, Control::LayerThickNTB, QStringLiteral("77"));
    for (const QString &count : counts)
        enter(fixture, Control::NumGrndLayerNTB, count);
    fixture.pick(Control::GrndLayCB, edited - 1);
    QTEST(fixture.field(Control::LayerThickNTB)->value(), "shown");
}

// The thickness field still has the focus when Complete is clicked, so the pending 33.25 has to be
// taken over before the file is written.
void tst_LayerEditor::editThenCompleteAtOnce()
{
    WindowFixture fixture(parameterFileFor(typicalSet(-11, 2)));
    QVERIFY(fixture.show());
    fixture.goToPage(4);
    fixture.pick(Control::GrndLayCB, 1);
    fixture.type(Control::LayerThickNTB, QStringLiteral("33.25"));
    fixture.click(Control::CompleteButton);
    QVERIFY(fixture.messages.texts.isEmpty());
    QCOMPARE(fixture.reread().LayerThick, (std::vector<double>{10, 33.25}));
}

// A file with 12 layers is cut to the 10 the count field allows, but only when it is written;
// until then the window keeps all 12 rows.
void tst_LayerEditor::moreLayersThanTheCountAllows()
{
    const ParameterSet set = typicalSet(0.15, 12);
    const QByteArray original = parameterFileFor(set);
    WindowFixture fixture(original);
    // The message is there before show(), so it comes from building the window.
    QCOMPARE(fixture.messages.texts, QStringList{"Entered Value is Greater Than the Maximum Value!"});
    QCOMPARE(fixture.field(Control::NumGrndLayerNTB)->value(), 10.0);
    // Every layer read can still be looked at.
    QCOMPARE(items(fixture.combo(Control::GrndLayCB)), numbers(12));
    QVERIFY(fixture.show());
    fixture.goToPage(4);
    fixture.pick(Control::GrndLayCB, 11);
    QCOMPARE(shownLayer(fixture), fileLayer(set, 12));

    fixture.click(Control::CompleteButton);
    // The block shrinks from 36 lines to 30, and what followed it moves up by 6.
    verifyLayerBlock(fixture, original, 10);
    const ParameterSet written = fixture.reread();
    QCOMPARE(int(written.NumGrndLayer), 10);
    for (int layer = 1; layer <= 10; ++layer)
        QCOMPARE(fileLayer(written, layer), fileLayer(set, layer));
}

// `shown` is the limit the field displays, `written` what ends up in the file. They differ when
// the field is not visited, because showing a value must not alter the data.
void tst_LayerEditor::layerValueBeyondRange_data()
{
    QTest::addColumn<double>("inFile");
    QTest::addColumn<bool>("visited");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("shown");
    QTest::addColumn<double>("written");

    const QString above = QStringLiteral("Entered Value is Greater Than the Maximum Value!");
    const QString below = QStringLiteral("Entered Value is Less Than the Minimum Value!");
    QTest::newRow("above, not visited") << 1234567.0 << false << above << 999999.0 << 1234567.0;
    QTest::newRow("above, visited") << 1234567.0 << true << above << 999999.0 << 999999.0;
    QTest::newRow("negative, not visited") << -4.0 << false << below << 0.0 << -4.0;
    QTest::newRow("negative, visited") << -4.0 << true << below << 0.0 << 0.0;
}

void tst_LayerEditor::layerValueBeyondRange()
{
    QFETCH(double, inFile);
    QFETCH(bool, visited);
    QFETCH(QString, message);
    ParameterSet set = typicalSet(0.15, 2);
    set.LayerThick[1] = inFile;
    WindowFixture fixture(parameterFileFor(set));
    QVERIFY(fixture.show());
    // Opening gives no message, because the value out of range is in layer 2, which is not
    // selected yet.
    QVERIFY(fixture.messages.texts.isEmpty());
    fixture.goToPage(4);
    fixture.pick(Control::GrndLayCB, 1);
    QCOMPARE(fixture.messages.texts, QStringList{message});
    QTEST(fixture.field(Control::LayerThickNTB)->value(), "shown");
    // The row behind the field still holds the file's value although the field shows the limit.
    QCOMPARE(fixture.window->layers()[1].thick, inFile);
    if (visited) {
        // Entering and leaving the field without typing is enough to store the limit: 1234567
        // becomes 999999, and -4 becomes 0.
        QTest::mouseClick(fixture.field(Control::LayerThickNTB)->lineEdit(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    fixture.click(Control::CompleteButton);
    QTEST(fixture.reread().LayerThick[1], "written");
}

QTEST_MAIN(tst_LayerEditor)
#include "tst_layereditor.moc"
