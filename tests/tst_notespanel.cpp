/*
 * Drives the window with typing, clicks and keys and checks that the notes, the marks on the
 * controls, the tooltips and the notes panel agree with each other. Most of the work starts from
 * an example file opened in a WindowFixture: a value is typed, the window's notes are read back by
 * their rule names, and the panel is searched for the item belonging to a rule. The drawings are
 * checked without a window, by painting a changed parameter set into an image and counting red
 * pixels. The panel is built when first opened, so a test has to open it before using its list.
 */
#include "windowfixture.h"

#include "drawings.h"
#include "notespanel.h"
#include "parameterfile.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QToolTip>

// The notes through the real window: typing that breaks a rule shows the note
// and the field's marker at once, fixing it takes both away, a click on a
// note goes to its field, the panel's state is remembered, and an open panel
// changes nothing that Complete writes.
class tst_NotesPanel : public QObject
{
    Q_OBJECT

private slots:
    // Keeps the writable QStandardPaths locations in test folders, set again before each row.
    void init() { QStandardPaths::setTestModeEnabled(true); }
    void typingShowsAndFixingRemoves_data();
    void typingShowsAndFixingRemoves();
    void siEquivalentFollowsTyping();
    void clickOnNoteFocusesItsField_data();
    void clickOnNoteFocusesItsField();
    void keyboardReachesTheNotes();
    void panelStateIsRemembered();
    void drawingsShowFaultsInRed_data();
    void drawingsShowFaultsInRed();
    void completeWritesTheSameWithThePanelOpen();
};

namespace {

// QUORVANEL_EXAMPLES is joined to the slash at compile time, so it has to be a string literal.
QByteArray example(const char *name)
{
    return readBytes(QStringLiteral(QUORVANEL_EXAMPLES "/") + QLatin1String(name));
}

// A control without the property gives an empty string, which is what the tests expect of an
// unmarked one.
QString marker(QWidget *control)
{
    return control->property("note").toString();
}

// The rules in the order of the notes. Comparing the whole list also shows a note that was not
// expected.
QStringList rulesOf(const WizardWindow &window)
{
    QStringList rules;
    for (const Note &note : window.notes())
        rules.append(QLatin1String(note.rule));
    return rules;
}

// Finds the panel's item for a rule through the index that each item carries in Qt::UserRole,
// which points into the panel's notes. The result is null when no item has the rule, and the tests
// use that to show that a note is gone.
QListWidgetItem *itemOfRule(NotesPanel *panel, const QString &rule)
{
    for (int i = 0; i < panel->noteList()->count(); ++i) {
        QListWidgetItem *item = panel->noteList()->item(i);
        const int index = item->data(Qt::UserRole).toInt();
        // The sign is tested first, since a negative index would become a huge subscript after the
        // cast.
        if (index >= 0 && QLatin1String(panel->notes()[size_t(index)].rule) == rule)
            return item;
    }
    return nullptr;
}

// The next start on the same file, with the same settings.
void reopen(WindowFixture &fixture)
{
    fixture.session.open(QLatin1Char('"') + fixture.path + QLatin1Char('"'));
    // The new window is built before the assignment destroys the old one.
    fixture.window = std::make_unique<WizardWindow>(fixture.session);
    // The connection made for the old window went with it, so the new window needs its own for the
    // session to end when editing does.
    QObject::connect(fixture.window.get(), &WizardWindow::editingEnded, [&fixture] { fixture.session.end(); });
}

// The button toggles the panel, so this may be called only while the panel is closed.
void openPanel(WindowFixture &fixture)
{
    fixture.click(Control::NotesButton);
    // The pointer is checked before it is used, because a window that has not opened its panel yet
    // has none.
    QVERIFY(fixture.window->notesPanel());
    QVERIFY(fixture.window->notesPanel()->isVisible());
}

} // namespace

void tst_NotesPanel::typingShowsAndFixingRemoves_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("kind");
    // Controls that must all carry the mark, the typed one and those its value conflicts with.
    QTest::addColumn<QStringList>("marked"); // on the page in view
    QTest::addColumn<QString>("fix");

    QTest::newRow("leg outside the borehole") << "detailed-utube-3layers.dat" << 2 << "CenCenHfDisNTB"
        << "0.045" << "pipe-outside-borehole" << "impossible"
        << QStringList{"CenCenHfDisNTB", "OutRadUTubeNTB", "BoreRadNTB"} << "0.0255";
    QTest::newRow("header below the boreholes") << "specified-2layers.dat" << 1 << "HeaderDepthNTB"
        << "100" << "header-below-storage" << "impossible" << QStringList{"HeaderDepthNTB", "BoreDepthNTB"}
        << "1.5";
    // 1.5 is taken for a value in W/(m·K). The fix, 8.64 kJ/(h·m·K), is 2.4 W/(m·K), since 1 W is
    // 3.6 kJ/h.
    QTest::newRow("conductivity in watts") << "specified-2layers.dat" << 1 << "StorThermCondNTB"
        << "1.5" << "looks-like-watts" << "unusual" << QStringList{"StorThermCondNTB"} << "8.64";
    QTest::newRow("layer short of the depth") << "detailed-utube-1layer.dat" << 4 << "LayerThickNTB"
        << "50" << "layers-short" << "unusual" << QStringList{"LayerThickNTB"} << "60";
    // The second control marked here is a combo box, which takes the other branch when its colour
    // is looked up.
    QTest::newRow("insulation without thickness") << "specified-2layers.dat" << 1 << "InsThickNTB"
        << "0" << "insulation-empty" << "unusual" << QStringList{"InsThickNTB", "InsulIndCB"} << "0.2";
}

// Each row types a value that breaks one rule and then one that keeps it, without leaving the
// field in between. The note, the marks and the panel's item have to follow both times.
void tst_NotesPanel::typingShowsAndFixingRemoves()
{
    QFETCH(QString, file);
    QFETCH(int, page);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, rule);
    QFETCH(QString, kind);
    QFETCH(QStringList, marked);
    QFETCH(QString, fix);

    WindowFixture fixture(example(qPrintable(file)));
    QVERIFY(fixture.show());
    openPanel(fixture);
    fixture.goToPage(page);
    // The example must start without notes, because the typed rule is later expected to be the
    // only one.
    QTRY_VERIFY(fixture.window->notes().empty());
    QLineEdit *edit = fixture.field(controlNamed(field))->lineEdit();

    // Each marked control: its marker, its colour and its tooltip, with the
    // note or without one.
    const auto checkMarked = [&](const Note *note) {
        for (const QString &name : marked) {
            QWidget *control = fixture.window->control(controlNamed(name));
            // A number box shows its colour on the line edit inside it, other controls on
            // themselves.
            QWidget *painted = qobject_cast<NumberTextBox *>(control) ? fixture.field(controlNamed(name))->lineEdit() : control;
            // Unmarked means the same base colour as the window's palette.
            const bool plain = painted->palette().color(QPalette::Base) == fixture.window->palette().color(QPalette::Base);
            QCOMPARE(marker(control), note ? kind : QString());
            QCOMPARE(plain, note == nullptr);
            // Without a note the tooltip may still hold other text, such as the SI value, so only
            // the start of a note is looked for and not an empty tooltip.
            QVERIFY2(note ? control->toolTip().contains(note->message)
                          : !control->toolTip().contains(QLatin1String("Note (")),
                     qPrintable(name));
        }
    };

    fixture.type(controlNamed(field), typed);
    // Still in the field: nothing has been left or collected.
    QCOMPARE(QApplication::focusWidget(), edit);
    // Compared at once, without waiting, since the note has to be there as soon as the text is
    // typed.
    QCOMPARE(rulesOf(*fixture.window), QStringList{rule});
    // Used only up to the next typing, which changes the notes.
    const Note &note = fixture.window->notes().front();
    checkMarked(&note);
    // A failed check inside the lambda returns from the lambda alone, so the test has to ask and
    // stop here itself.
    if (QTest::currentTestFailed())
        return;
    // Sent straight to the line edit, the widget under the mouse in real use, so no hover delay
    // has to pass.
    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit, &hover);
    QVERIFY(QToolTip::text().contains(note.message));
    // Takes the tooltip down so that it does not stay up for the checks that follow.
    QToolTip::hideText();
    QVERIFY(itemOfRule(fixture.window->notesPanel(), rule));

    fixture.type(controlNamed(field), fix);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(rulesOf(*fixture.window), QStringList{});
    checkMarked(nullptr);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!itemOfRule(fixture.window->notesPanel(), rule));
}

// The SI value in the tooltip is worked out from the text being typed: 7.2 kJ/(h·m·K) divided by
// 3.6 gives 2 W/(m·K). A resistance goes the other way, so the 0.54 expected below belongs to a
// field value of 0.15.
void tst_NotesPanel::siEquivalentFollowsTyping()
{
    WindowFixture fixture(example("specified-2layers.dat"));
    QVERIFY(fixture.show());
    NumberTextBox *box = fixture.field(Control::StorThermCondNTB);
    QTRY_VERIFY(box->toolTip().contains(QStringLiteral("In SI: 2.4 W/(m\u00b7K)")));
    fixture.type(Control::StorThermCondNTB, QStringLiteral("7.2"));
    QVERIFY(box->toolTip().contains(QStringLiteral("In SI: 2 W/(m\u00b7K)")));
    // The line edit covers the box, so it needs the same tooltip.
    QVERIFY(box->lineEdit()->toolTip().contains(QStringLiteral("In SI: 2 W/(m\u00b7K)")));
    // A resistance in K h m/kJ is 3.6 times as many m·K/W.
    QVERIFY(fixture.field(Control::SpecModeNTB)->toolTip().contains(QStringLiteral("In SI: 0.54 m\u00b7K/W")));
    // This field must have no SI line at all.
    QVERIFY(!fixture.field(Control::NumBoreNTB)->toolTip().contains(QStringLiteral("In SI")));
}

void tst_NotesPanel::clickOnNoteFocusesItsField_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("layer"); // chosen before typing; 0: none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<int>("notePage");

    QTest::newRow("on another page") << "detailed-utube-3layers.dat" << 2 << "CenCenHfDisNTB" << 0
                                     << "0.045" << "pipe-outside-borehole" << 2;
    // layers-short names the last layer first; the list shows layer 1 when the note is clicked.
    QTest::newRow("the last layer") << "detailed-utube-3layers.dat" << 4 << "LayerThickNTB" << 3
                                    << "40" << "layers-short" << 4;
}

// Makes a note, moves away from its field, and clicks the note in the panel. The click has to
// bring back the page, the layer if one is concerned, and the focus.
void tst_NotesPanel::clickOnNoteFocusesItsField()
{
    QFETCH(QString, file);
    QFETCH(int, page);
    QFETCH(QString, field);
    QFETCH(int, layer);
    QFETCH(QString, typed);
    QFETCH(QString, rule);
    QFETCH(int, notePage);

    WindowFixture fixture(example(qPrintable(file)));
    QVERIFY(fixture.show());
    openPanel(fixture);
    fixture.goToPage(page);
    // The layer is chosen before typing because the field edits the selected one.
    if (layer > 0)
        fixture.pick(Control::GrndLayCB, layer - 1);
    fixture.type(controlNamed(field), typed);
    // Elsewhere: page 1, layer 1.
    fixture.goToPage(1);
    // Page 1 is in view now, so the list on page 4 is set directly and not through pick().
    fixture.window->combo(Control::GrndLayCB)->setSelectedIndex(0);
    QCOMPARE(fixture.window->pageNumber(), 1);

    QListWidget *list = fixture.window->notesPanel()->noteList();
    QListWidgetItem *item = itemOfRule(fixture.window->notesPanel(), rule);
    // Stops here if the note is missing, since the item is used right after.
    QVERIFY(item);
    // The click goes to a point inside the viewport, so the item has to be scrolled into it first.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QCOMPARE(fixture.window->pageNumber(), notePage);
    // Waits, as the focus may arrive only after events have been handled.
    QTRY_COMPARE(QApplication::focusWidget(), fixture.field(controlNamed(field))->lineEdit());
    if (layer > 0) {
        // Layer 3 has to be selected again, index 2, and its field has to show the 40 typed before
        // and not the value of layer 1.
        QCOMPARE(fixture.window->combo(Control::GrndLayCB)->currentIndex(), layer - 1);
        QCOMPARE(fixture.field(controlNamed(field))->value(), typed.toDouble());
    }
}

// The same way back to a field without the mouse: Tab from the last button reaches the list, and
// Return on the current note goes to its field.
void tst_NotesPanel::keyboardReachesTheNotes()
{
    WindowFixture fixture(example("specified-2layers.dat"));
    QVERIFY(fixture.show());
    openPanel(fixture);
    fixture.type(Control::HeaderDepthNTB, QStringLiteral("100"));
    QListWidget *list = fixture.window->notesPanel()->noteList();
    // After the last button in the row, the one furthest right.
    fixture.button(Control::CancelButton)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(fixture.button(Control::CancelButton), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list);
    list->setCurrentItem(itemOfRule(fixture.window->notesPanel(), QStringLiteral("header-below-storage")));
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), fixture.field(Control::HeaderDepthNTB)->lineEdit());
}

// Follows one settings state over three starts: closed at first, open at the second, closed again
// at the third. Widths are compared along the way, because the panel adds its room to the window
// and must give it back.
void tst_NotesPanel::panelStateIsRemembered()
{
    WindowFixture fixture(example("specified-2layers.dat"));
    QVERIFY(fixture.show());
    // Closed at the first start, and not even built.
    QVERIFY(!fixture.window->notesPanel());
    // Taken before the panel opens, as the measure for what closing it has to restore.
    const int narrow = fixture.window->width();
    const int pagesLeft = fixture.window->control(Control::StorageVolumeFrame)->geometry().left();

    openPanel(fixture);
    // This pointer is used again after the panel was closed and reopened, so closing has to hide
    // the panel and not delete it.
    QWidget *panel = fixture.window->notesPanel();
    QVERIFY(fixture.window->width() > narrow);
    // Closed and opened again: back to the width it had, then wide again.
    fixture.click(Control::NotesButton);
    QCOMPARE(fixture.window->width(), narrow);
    openPanel(fixture);
    QVERIFY(fixture.window->rect().contains(panel->geometry()));
    // The pages stay where they were.
    QCOMPARE(fixture.window->control(Control::StorageVolumeFrame)->geometry().left(), pagesLeft);
    fixture.window->close();

    // The next start opens with the panel.
    reopen(fixture);
    QVERIFY(fixture.show());
    QVERIFY(fixture.window->notesPanel());
    QVERIFY(fixture.window->notesPanel()->isVisible());
    QVERIFY(fixture.window->rect().contains(fixture.window->notesPanel()->geometry()));
    QTRY_VERIFY(itemOfRule(fixture.window->notesPanel(), QString()) == nullptr);
    // An empty set of notes still leaves one row, so the count is 1 and not 0.
    QCOMPARE(fixture.window->notesPanel()->noteList()->count(), 1); // "No notes"

    const int wide = fixture.window->width();
    fixture.click(Control::NotesButton);
    QVERIFY(!fixture.window->notesPanel()->isVisible());
    // The panel's room goes with it, also when it was opened at the start.
    QVERIFY(fixture.window->width() < wide);
    // Giving the room back must not make the window narrower than its designed client width.
    QVERIFY(fixture.window->width() >= twipsToPixelsX(ClientWidth, fixture.window.get()));
    fixture.window->close();

    reopen(fixture);
    QVERIFY(fixture.show());
    // The closed state is remembered too, and the panel is not built for it.
    QVERIFY(!fixture.window->notesPanel());
}

void tst_NotesPanel::completeWritesTheSameWithThePanelOpen()
{
    // Indexed by `open`: element 0 is the file written with the panel closed, element 1 with it
    // open.
    QByteArray written[2];
    for (const bool open : {false, true}) {
        // A new fixture for each round, so that both start from the same bytes.
        WindowFixture fixture(example("detailed-utube-3layers.dat"));
        QVERIFY(fixture.show());
        if (open)
            openPanel(fixture);
        fixture.goToPage(2);
        // A value that gives notes, and one that does not.
        fixture.type(Control::CenCenHfDisNTB, QStringLiteral("0.045"));
        fixture.goToPage(4);
        fixture.type(Control::LayerThickNTB, QStringLiteral("12.5"));
        // Holds in both rounds: the notes are worked out even when no panel shows them.
        QCOMPARE(fixture.window->notes().empty(), false);
        fixture.click(Control::CompleteButton);
        QVERIFY(!fixture.window->isVisible());
        written[open] = fixture.fileBytes();
    }
    QCOMPARE(written[true], written[false]);
    // The edit went in: the half distance's value field holds it.
    QVERIFY(written[false].contains("\r\n 0.045 "));
}

void tst_NotesPanel::drawingsShowFaultsInRed_data()
{
    QTest::addColumn<QString>("file");
    // Each edit is "name=value", with ".n" after the name for layer n, counted from 1.
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("drawing");
    QTest::addColumn<bool>("red");

    const int cross = int(Drawing::CrossSection);
    const int side = int(Drawing::VerticalSection);
    const int layers = int(Drawing::LayerColumn);
    // The five examples unchanged, each in all three drawings, make 15 rows that must show no red.
    for (const char *name : {"specified-2layers.dat", "specified-fileres.dat", "detailed-utube-3layers.dat",
                             "detailed-concentric-4layers.dat", "detailed-utube-1layer.dat"}) {
        for (const int drawing : {cross, side, layers})
            QTest::addRow("%s, drawing %d", name, drawing) << name << QStringList{} << drawing << false;
    }
    // These rows break one rule each, and the drawing that shows the parts concerned has to turn
    // red.
    QTest::newRow("leg outside") << "detailed-utube-3layers.dat" << QStringList{"CenCenHfDis=0.045"} << cross << true;
    QTest::newRow("legs overlap") << "detailed-utube-3layers.dat" << QStringList{"CenCenHfDis=0.02"} << cross << true;
    QTest::newRow("no pipe wall") << "detailed-utube-3layers.dat" << QStringList{"InRadUTube=0.017"} << cross << true;
    QTest::newRow("outer pipe too wide") << "detailed-concentric-4layers.dat" << QStringList{"InRadOutPipe=0.08"}
                                         << cross << true;
    QTest::newRow("header below") << "specified-2layers.dat" << QStringList{"HeaderDepth=105"} << side << true;
    QTest::newRow("layers short") << "specified-2layers.dat" << QStringList{"LayerThick.2=60"} << layers << true;
    // Boreholes far closer than a pixel, and values at the fields' limits: drawn at once.
    QTest::newRow("boreholes closer than a pixel") << "specified-2layers.dat"
        << QStringList{"StorageVolume=0.001", "BoreDepth=99999", "NumBore=1"} << side << false;
    // An extreme value alone is no fault, so this row must stay without red.
    QTest::newRow("largest borehole") << "detailed-utube-3layers.dat" << QStringList{"BoreRad=99999"} << cross << false;
    // A note that no drawing shows leaves them all as they are.
    QTest::newRow("watts, cross-section") << "specified-2layers.dat" << QStringList{"StorThermCond=1.5"} << cross << false;
    QTest::newRow("watts, layers") << "specified-2layers.dat" << QStringList{"StorThermCond=1.5"} << layers << false;
}

// Applies the edits to the parameters that were read, paints one drawing, and decides by the
// number of red pixels whether it shows a fault.
void tst_NotesPanel::drawingsShowFaultsInRed()
{
    QFETCH(QString, file);
    QFETCH(QStringList, edits);
    QFETCH(int, drawing);
    QFETCH(bool, red);

    ParameterSet set;
    QByteArray backup;
    readParameters(example(qPrintable(file)), set, backup, file);
    for (const QString &edit : edits) {
        const QString name = edit.section('=', 0, 0);
        const double value = edit.section('=', 1).toDouble();
        // A name that is no single parameter is taken as a layer array. "LayerThick.2=60" finds
        // the array by "LayerThick" and sets index 1, so the file must have that layer.
        if (const ParamInfo *info = paramByName(name))
            setValue(set, info->param, value);
        else
            (set.*layerArrayByName(name.section('.', 0, 0))->values)[size_t(name.section('.', 1).toInt() - 1)] = value;
    }
    const ModeKind kind = kindOf(set.Mode);
    QImage image(260, 280, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, which could count as red.
    image.fill(Qt::white);
    QPainter painter(&image);
    // The notes come from checkValues() on the edited set, so the drawing gets the faults of the
    // same values it paints.
    drawDrawing(Drawing(drawing), painter, QRectF(0, 0, 260, 280), set, kind, checkValues(set, kind));
    // Painting has to be finished before the pixels are read.
    painter.end();
    int reds = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts strong red only: (200, 30, 30) passes, while grey and a pale edge such as
            // (255, 128, 128) do not.
            if (c.red() > 150 && c.green() < 60 && c.blue() < 60)
                ++reds;
        }
    }
    // A few stray pixels are no fault: 20 reds still count as none, 21 as red.
    QCOMPARE(reds > 20, red);
}

QTEST_MAIN(tst_NotesPanel)
#include "tst_notespanel.moc"
