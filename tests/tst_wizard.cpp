/*
 * Drives the wizard window the way a user does and checks what it shows, what it writes to the
 * parameter file and what it stores as geometry. Most tests build a parameter file from a set of
 * values, open it in a WindowFixture, send clicks and keys, and then compare the window, the bytes
 * on disk or the values read back. The layout tables and FieldHelp supply expected names, captions
 * and rows, so the checks follow those tables. Geometry tests share a process-wide choice of
 * settings folder, which has to be made before the window or QSettings object that is meant to use
 * it.
 */
#include "windowfixture.h"

#include "fieldhelp.h"
#include "kinddisplay.h"
#include "layouttable.h"
#include "rangehint.h"

#include <QAccessible>
#include <QClipboard>
#include <QGroupBox>
#include <QScopeGuard>
#include <QLabel>
#include <QAbstractItemView>
#include <QScreen>
#include <QtMath>

#include <set>

using namespace Quorvanel;

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data, so the two names of a pair must change together. Every row calls the test
// function afresh, and the fixtures and windows are locals of that function, so no row inherits a
// page or an edit from another.
class tst_Wizard : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so the standard
    // paths already point at Qt's test locations when a fixture is built.
    void init() { QStandardPaths::setTestModeEnabled(true); }

    void everyControlIsBuilt();
    void navigation_data();
    void navigation();
    void pageTwoFrame_data();
    void pageTwoFrame();
    void insulationChoice_data();
    void insulationChoice();
    void focusFollowsThePage_data();
    void focusFollowsThePage();
    void buttonKeys_data();
    void buttonKeys();
    void everyValueFitsItsField();
    void wholeWindowAtEverySize_data();
    void wholeWindowAtEverySize();
    void cancelWritesBackAndCloses();
    void cancelKeepsValuesThatFillTheField();
    void closeBoxWritesNothing();
    void truncatedFileSaysSo();
    void refusedValueStopsTheButton_data();
    void refusedValueStopsTheButton();
    void writeFailureKeepsWindowAndEndsProgram();
    void firstRunGeometry();
    void geometryIsRemembered_data();
    void geometryIsRemembered();
    void badStoredGeometryFallsBack();
    void offScreenWindowMovesOntoScreen();
    void reopeningKeepsStoredGeometry_data();
    void reopeningKeepsStoredGeometry();
    void captionsFit();
    void everyControlTakesItsClick_data();
    void everyControlTakesItsClick();
    void typingAsPeopleType_data();
    void typingAsPeopleType();
};

// Joins the names of all the frames on view with commas. Comparing the result with one name
// therefore also fails when two frames are shown at once, or none.
static QString visibleFrame(const WizardWindow &window)
{
    QString shown;
    // isVisibleTo asks whether the frame would show if the window did, so the answer does not
    // depend on the window itself being on screen.
    for (QGroupBox *frame : window.findChildren<QGroupBox *>()) {
        if (frame->isVisibleTo(&window))
            shown += (shown.isEmpty() ? QString() : QStringLiteral(",")) + frame->objectName();
    }
    return shown;
}

// Reads the stored geometry back as whole twips (1440 to the inch), with left and top as the
// corner. A key that is absent or is no number reads as 0, so an empty size can mean that nothing
// was stored. The chosen settings folder stays in force after the return, and geometryIsRemembered
// relies on that.
static QRect storedTwips(const QString &settingsDir)
{
    useSettingsFolder(settingsDir);
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvanel"), QStringLiteral("Quorvanel"));
    settings.beginGroup(QStringLiteral("Settings"));
    return QRect(qRound(settings.value("MainLeft").toDouble()), qRound(settings.value("MainTop").toDouble()),
                 qRound(settings.value("MainWidth").toDouble()), qRound(settings.value("MainHeight").toDouble()));
}

// Stores the geometry texts as an earlier run would have left them.
static void storeTwips(const QString &settingsDir, const QList<std::pair<const char *, QString>> &texts)
{
    useSettingsFolder(settingsDir);
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvanel"), QStringLiteral("Quorvanel"));
    settings.beginGroup(QStringLiteral("Settings"));
    // Only the listed keys are written. A key left out stays absent, which is a different case
    // from a key stored with empty or unreadable text.
    for (const auto &[key, text] : texts)
        settings.setValue(QLatin1String(key), text);
}

// Each control of the table is a widget of the window under its own name,
// and a row names a unit label exactly where its field shows a unit.
void tst_Wizard::everyControlIsBuilt()
{
    WindowFixture fixture(parameterFileFor(typicalSet(0.15, 1)));
    // Collects the widgets met so far. insert reports false for one that is already there, so two
    // control names that lead to the same widget fail the test.
    std::set<QWidget *> widgets;
    for (int i = 0; i < ControlCount; ++i) {
        QWidget *widget = fixture.window->control(Control(i));
        QVERIFY2(widget, controlName(Control(i)));
        QCOMPARE(widget->objectName(), QLatin1String(controlName(Control(i))));
        QVERIFY2(widgets.insert(widget).second, controlName(Control(i)));
    }
    for (int index = 0; index < FrameCount; ++index) {
        const FrameLayout &layout = frameLayout(index);
        for (int r = 0; r < layout.rowCount; ++r) {
            const Row &row = layout.rows[r];
            // Compares two yes-or-no answers, so it fails both for a unit label without a unit to
            // show and for a unit without a label to show it in.
            QVERIFY2((row.unit != Control::None) == (unitOf(row) != nullptr), controlName(row.control));
        }
    }
}

void tst_Wizard::navigation_data()
{
    // The clicks are made in list order from page 1, and the other columns describe the window
    // after the last of them. "back from 5", for example, goes 1, 2, 3, 4, 5 with four Next clicks
    // and returns to 4 with Back.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("backEnabled");
    QTest::addColumn<bool>("nextEnabled");
    QTest::addColumn<QString>("frame");

    const QString back = QStringLiteral("BackButton"), next = QStringLiteral("NextButton");
    // Back is disabled on page 1, so the click is left out and the row expects the window
    // unchanged. "next on page 5" does the same at the other end with its fifth Next.
    QTest::newRow("back on page 1") << QStringList{back} << 1 << false << true << "StorageVolumeFrame";
    QTest::newRow("back from 2") << QStringList{next, back} << 1 << false << true << "StorageVolumeFrame";
    QTest::newRow("back from 3") << QStringList{next, next, back} << 2 << true << true << "SpecifiedBoreFrame";
    QTest::newRow("back from 5") << QStringList{next, next, next, next, back} << 4 << true << true << "GroundLayerFrame";
    QTest::newRow("next from 1") << QStringList{next} << 2 << true << true << "SpecifiedBoreFrame";
    QTest::newRow("next from 3") << QStringList{next, next, next} << 4 << true << true << "GroundLayerFrame";
    QTest::newRow("next from 4") << QStringList{next, next, next, next} << 5 << true << false << "InputFrame";
    QTest::newRow("next on page 5") << QStringList{next, next, next, next, next} << 5 << true << false << "InputFrame";
    QTest::newRow("to 3") << QStringList{next, next} << 3 << true << true << "ThermalFrame";
}

void tst_Wizard::navigation()
{
    QFETCH(QStringList, clicks);
    WindowFixture fixture(parameterFileFor(typicalSet(0.15, 2)));
    QVERIFY(fixture.show());
    QCOMPARE(visibleFrame(*fixture.window), QStringLiteral("StorageVolumeFrame"));
    for (const QString &name : clicks) {
        QPushButton *button = fixture.button(controlNamed(name));
        // A disabled button takes no click, as on screen.
        if (button->isEnabled())
            QTest::mouseClick(button, Qt::LeftButton);
    }
    // QTEST compares with the named column of the current row, so these columns need no QFETCH.
    QTEST(fixture.window->pageNumber(), "page");
    QTEST(fixture.button(Control::BackButton)->isEnabled(), "backEnabled");
    QTEST(fixture.button(Control::NextButton)->isEnabled(), "nextEnabled");
    QTEST(visibleFrame(*fixture.window), "frame");
    // Complete and Cancel have to stay available on whichever page the clicks led to.
    QVERIFY(fixture.button(Control::CompleteButton)->isEnabled());
    QVERIFY(fixture.button(Control::CancelButton)->isEnabled());
}

void tst_Wizard::pageTwoFrame_data()
{
    // The rows sit around the limits of the choice: -0.5, -11 and -11.5 lead to BoreholeFrame,
    // while 0 and above, and -12 and below, lead to SpecifiedBoreFrame. Fractions such as -11.5
    // check that a value between two whole numbers falls on the right side. modeField is the field
    // the row types into afterwards.
    QTest::addColumn<double>("mode");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("modeField");
    QTest::newRow("0") << 0.0 << "SpecifiedBoreFrame" << "SpecModeNTB";
    QTest::newRow("2.5") << 2.5 << "SpecifiedBoreFrame" << "SpecModeNTB";
    QTest::newRow("-0.5") << -0.5 << "BoreholeFrame" << "ModeNTB";
    QTest::newRow("-11") << -11.0 << "BoreholeFrame" << "BoreRadNTB";
    QTest::newRow("-11.5") << -11.5 << "BoreholeFrame" << "BoreRadNTB";
    QTest::newRow("-12") << -12.0 << "SpecifiedBoreFrame" << "SpecModeNTB";
    QTest::newRow("-13") << -13.0 << "SpecifiedBoreFrame" << "SpecModeNTB";
}

void tst_Wizard::pageTwoFrame()
{
    QFETCH(double, mode);
    QFETCH(QString, frame);
    QFETCH(QString, modeField);
    WindowFixture fixture(parameterFileFor(typicalSet(mode, 1)));
    QVERIFY(fixture.show());
    fixture.click(Control::NextButton);
    QCOMPARE(visibleFrame(*fixture.window), frame);

    // An edited Mode takes effect only in write-back: the page stays. The
    // value is one the kind takes: an assignment number is 12 or more.
    fixture.type(controlNamed(modeField), mode <= -12 ? QStringLiteral("15") : QStringLiteral("3"));
    // Leaving page 2 and coming back gives the window an occasion to choose the frame again. The
    // frame must still be the one for the Mode that was read from the file.
    fixture.click(Control::NextButton);
    fixture.click(Control::BackButton);
    QCOMPARE(fixture.window->pageNumber(), 2);
    QCOMPARE(visibleFrame(*fixture.window), frame);
}

void tst_Wizard::insulationChoice_data()
{
    // index is the list entry to pick, shown tells whether the insulation fields and picture
    // appear, and picture is the key of the expected picture. It is empty in the row without
    // insulation, where no picture is looked up.
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("picture");
    QTest::newRow("no insulation") << 0 << false << QString();
    QTest::newRow("upper side") << 1 << true << "ID_INS1";
    QTest::newRow("on top") << 2 << true << "ID_INS2";
}

void tst_Wizard::insulationChoice()
{
    QFETCH(int, index);
    QFETCH(bool, shown);
    QFETCH(QString, picture);
    ParameterSet set = typicalSet(0.15, 1);
    set.InsulInd = 1;
    WindowFixture fixture(parameterFileFor(set));
    QVERIFY(fixture.show());
    // Taken before the choice is made, to show at the end that hiding or showing the field leaves
    // its value alone.
    const double fraction = fixture.field(Control::InsFracNTB)->value();

    // Picked by the user, with keyboard and popup, as on screen.
    SelectCombo *list = fixture.combo(Control::InsulIndCB);
    list->setFocus();
    list->showPopup();
    QTest::qWait(20);
    // Setting the view's current index only marks the entry. The Return key that follows makes the
    // choice, as it does for a user, and the popup must be open by then, hence the short wait
    // above.
    list->view()->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
    QTRY_COMPARE(list->currentIndex(), index);

    // Comparing visibility with shown tests both directions: the nine widgets must all appear with
    // insulation and all disappear without it.
    for (const char *name : {"InsFracLabel", "InsFracNTB", "InsThickLabel", "InsThickNTB", "InsThickUnit",
                             "InsThermCondLabel", "InsThermCondNTB", "InsThermCondUnit", "PictureIns"})
        QVERIFY2(fixture.window->control(controlNamed(QLatin1String(name)))->isVisible() == shown, name);
    if (shown) {
        // The accessible name tells which picture is on view, since a pixmap cannot say which file
        // it came from. The null check then makes sure that there is an image behind that name.
        QLabel *box = fixture.window->label(Control::PictureIns);
        QCOMPARE(box->accessibleName(), QLatin1String(FieldHelp::pictureText(picture)->name));
        QVERIFY(!box->pixmap().isNull());
    }
    QCOMPARE(fixture.field(Control::InsFracNTB)->value(), fraction);
}

void tst_Wizard::focusFollowsThePage_data()
{
    QTest::addColumn<double>("mode");
    QTest::addColumn<int>("page");
    // One Mode value for each kind of borehole, combined with the five pages below to give 20
    // rows.
    const std::pair<const char *, double> kinds[] = {
        {"resistance", 0.15}, {"assignment number", -12}, {"U-tubes", -2}, {"concentric", -11}};
    for (const auto &[kind, mode] : kinds) {
        for (int page = 1; page <= 5; ++page)
            QTest::addRow("%s, page %d", kind, page) << mode << page;
    }
}

// Tab walks the controls of the page on view as they are drawn, from top to
// bottom and left to right, then the buttons from left to right, and round
// again; Backtab walks back. The window opens with the focus on Back.
void tst_Wizard::focusFollowsThePage()
{
    QFETCH(double, mode);
    QFETCH(int, page);
    WindowFixture fixture(parameterFileFor(typicalSet(mode, 2)));
    QVERIFY(fixture.show());
    QCOMPARE(QApplication::focusWidget(), fixture.button(Control::BackButton));
    fixture.goToPage(page);
    WizardWindow *window = fixture.window.get();

    // What takes the focus on the page shown, by where it is drawn.
    QList<QWidget *> controls;
    for (QGroupBox *frame : window->findChildren<QGroupBox *>()) {
        if (!frame->isVisible())
            continue;
        for (QWidget *widget : frame->findChildren<QWidget *>()) {
            // A widget with a focus proxy passes its focus on to another widget. Listing it as
            // well would expect a stop that the Tab key does not make.
            if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
                && !widget->focusProxy())
                controls << widget;
        }
    }
    // Positions are taken in window coordinates, because the widgets have different parents and
    // their own x and y could not be compared.
    const auto at = [window](const QWidget *w) { return w->mapTo(window, QPoint(0, 0)); };
    // Two controls count as one row only if their top edges are at exactly the same pixel. The
    // stable sort keeps widgets at the same corner in the order in which findChildren gave them.
    std::stable_sort(controls.begin(), controls.end(), [&](const QWidget *a, const QWidget *b) {
        return at(a).y() != at(b).y() ? at(a).y() < at(b).y() : at(a).x() < at(b).x();
    });
    QList<QWidget *> buttons;
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        // Disabled buttons are skipped by Tab, so the expected list changes with the page: Next,
        // for instance, drops out on page 5.
        if (button->isEnabled())
            buttons << button;
    }
    std::sort(buttons.begin(), buttons.end(), [&](const QWidget *a, const QWidget *b) { return at(a).x() < at(b).x(); });
    // Guards the comparison itself. If the search above found hardly any controls, the walk would
    // check little more than the buttons.
    QVERIFY(controls.size() >= 4);
    const QList<QWidget *> expected = controls + buttons;

    // Sends the key to whichever widget has the focus at that moment and notes where the focus
    // lands. The starting widget is not noted, only the stops after it.
    const auto walk = [](Qt::Key key, int count) {
        QList<QWidget *> visited;
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            visited << QApplication::focusWidget();
        }
        return visited;
    };
    // Starting on the last stop makes the first Tab wrap round to the first control. A full round
    // then visits the list in order and ends where it began, ready for the walk back.
    expected.last()->setFocus(Qt::OtherFocusReason);
    QCOMPARE(walk(Qt::Key_Tab, int(expected.size())), expected);
    QList<QWidget *> backwards = expected;
    std::reverse(backwards.begin(), backwards.end());
    // The backward walk starts on the last stop, so that one is reached at the end and not at the
    // beginning. For A, B, C with the focus on C, the reversed list C, B, A becomes B, A, C.
    backwards.move(0, int(backwards.size()) - 1);
    QCOMPARE(walk(Qt::Key_Backtab, int(expected.size())), backwards);
}

void tst_Wizard::buttonKeys_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");       // pressed on the focused button; 0: its access key
    QTest::addColumn<int>("page");      // afterwards; 0: the window closed
    // Four ways of pressing times four buttons give 16 rows. Each starts on page 2, so Back must
    // end on page 1 and Next on page 3. Key_Enter is the key of the number pad and Key_Return the
    // main one, and Qt tells them apart.
    for (const auto &[name, key] : {std::pair<const char *, int>{"Enter", Qt::Key_Enter},
                                    {"Return", Qt::Key_Return}, {"Space", Qt::Key_Space},
                                    {"access key", 0}}) {
        QTest::addRow("Back, %s", name) << "BackButton" << key << 1;
        QTest::addRow("Next, %s", name) << "NextButton" << key << 3;
        QTest::addRow("Complete, %s", name) << "CompleteButton" << key << 0;
        QTest::addRow("Cancel, %s", name) << "CancelButton" << key << 0;
    }
}

// Enter and Space press the focused button; Alt with the underlined letter
// presses a button from anywhere. Screen readers still hear the plain caption.
void tst_Wizard::buttonKeys()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, page);
    WindowFixture fixture(parameterFileFor(typicalSet(0.15, 2)));
    QVERIFY(fixture.show());
    fixture.goToPage(2);
    QPushButton *push = fixture.button(controlNamed(button));
    // The accessible name must be the object name without "Button", for example "Back" for
    // BackButton. An ampersand left in from the button's text would fail here.
    const QString caption = QAccessible::queryAccessibleInterface(push)->text(QAccessible::Name);
    QCOMPARE(caption, QString(button).remove(QLatin1String("Button")));
    if (key != 0) {
        push->setFocus(Qt::TabFocusReason);
        QTest::keyClick(push, Qt::Key(key));
    } else {
        // Derives the key combination from the ampersand in the button's text, so the test follows
        // a changed access letter. Without an ampersand the sequence is empty and the next line
        // fails.
        const QKeySequence access = QKeySequence::mnemonic(push->text());
        QVERIFY(!access.isEmpty());
        // Typed into a field that still has the focus, then the access key.
        fixture.type(Control::SpecBoreRadNTB, QStringLiteral("0.125"));
        QTest::keyClick(QApplication::focusWidget(), access[0].key(), access[0].keyboardModifiers());
    }
    if (page == 0) {
        QTRY_VERIFY(!fixture.window->isVisible());
        // Both Complete and Cancel have to remove the backup, which tells a finished edit from one
        // that was broken off.
        QVERIFY(!fixture.backupExists());
        // No mouse click or Tab took the user out of the field, yet the typed 0.125 must be in the
        // file.
        if (key == 0 && button == QLatin1String("CompleteButton"))
            QCOMPARE(fixture.reread().BoreRad, 0.125);
    } else {
        QTRY_COMPARE(fixture.window->pageNumber(), page);
        QVERIFY(fixture.window->isVisible());
    }
}

// Every field shows the widest value it can take from the file whole, when
// it does not have the focus: bringing the start of its text into view
// changes nothing that is drawn. Runs again at the scales 1.5 and 2.
void tst_Wizard::everyValueFitsItsField()
{
    // What is drawn once with the end of the text in view, once with its start.
    const auto scrolls = [](QLineEdit *edit) {
        // A line edit scrolls its text to keep the cursor in view. If the text fits, moving the
        // cursor from the end to the start scrolls nothing and the two images are equal, so a
        // difference means that part of the text was cut off.
        edit->setCursorPosition(int(edit->text().size()));
        const QImage end = edit->grab().toImage();
        edit->setCursorPosition(0);
        return end != edit->grab().toImage();
    };
    for (double mode : {0.15, -12.0, -2.0, -11.0}) {
        WindowFixture fixture(parameterFileFor(typicalSet(mode, 2)));
        QVERIFY(fixture.show());
        // The check sees a text that does not fit.
        NumberTextBox *probe = fixture.field(Control::BoreDepthNTB);
        // The text goes straight into the line edit, past the range of the number box. These 25
        // digits must make scrolls return true, otherwise the checks below would pass without
        // seeing anything.
        probe->lineEdit()->setText(QStringLiteral("1234567890123456789012345"));
        QVERIFY(scrolls(probe->lineEdit()));
        for (int page = 1; page <= 5; ++page) {
            fixture.goToPage(page);
            // The focus is sent to a button because a caret drawn in a field would make the two
            // images differ even where the text fits.
            fixture.window->control(Control::BackButton)->setFocus();
            for (NumberTextBox *box : fixture.window->findChildren<NumberTextBox *>()) {
                if (!box->isVisible())
                    continue;
                const double low = box->minimum();
                const double high = box->maximum();
                // The ends of the range are often short texts, so values 1.111 inside them bring
                // in decimals, and the last one adds a minus sign. A field from 0 to 100 is tried
                // with 0, 100, 1.111 and 98.889, while -98.889 is outside its range and skipped.
                for (double value : {low, high, low + 1.111, high - 1.111, -(high - 1.111)}) {
                    if (value < low || value > high)
                        continue;
                    box->setValue(value);
                    QVERIFY2(!scrolls(box->lineEdit()),
                             qPrintable(box->objectName() + QStringLiteral(" cuts off ") + box->lineEdit()->text()));
                }
            }
        }
        fixture.messages.texts.clear();
    }
}

// Every control of every page lies whole inside the window and on view: at
// the first start's size, made as small as it goes, and from a stored 1 x 1.
void tst_Wizard::wholeWindowAtEverySize_data()
{
    QTest::addColumn<QString>("size");
    QTest::newRow("first start") << "first start";
    QTest::newRow("made smallest") << "made smallest";
    QTest::newRow("stored 1 x 1") << "stored 1 x 1";
}

void tst_Wizard::wholeWindowAtEverySize()
{
    QFETCH(QString, size);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (double mode : {0.15, -12.0, -2.0, -11.0}) {
        // A new folder for each kind, because closing a window stores its geometry and the next
        // kind would otherwise start from that size.
        QTemporaryDir settingsDir;
        if (size == QLatin1String("stored 1 x 1"))
            storeTwips(settingsDir.path(), {{"MainLeft", "1000"}, {"MainTop", "1000"},
                                            {"MainWidth", "1"}, {"MainHeight", "1"}});
        WindowFixture fixture(parameterFileFor(typicalSet(mode, 2)));
        // Set after the fixture is built and before the second window is, so that this window
        // reads settingsDir and not the settings folder inside the fixture's directory.
        useSettingsFolder(settingsDir.path());
        WizardWindow window(fixture.session);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (size == QLatin1String("made smallest")) {
            // Asks for less than the window allows. Qt holds the size at the minimum, which gives
            // the smallest window a user can drag it to.
            window.resize(1, 1);
            QTest::qWait(20);
        }
        // frameGeometry includes the title bar and borders, so these must be on the screen too and
        // not just the client area.
        QVERIFY(screen.contains(window.frameGeometry()));
        QVERIFY(window.width() >= window.minimumWidth() && window.height() >= window.minimumHeight());
        for (int page = 1; page <= 5; ++page) {
            for (QWidget *widget : window.findChildren<QWidget *>()) {
                // Keeps the direct children of the group boxes, which are the laid-out controls.
                // Widgets nested deeper, such as the line edit in a number box, are covered by
                // their parent, and the range note is left out by name.
                if (!widget->isVisible() || widget->isWindow() || widget->objectName() == QLatin1String("RangeHint")
                    || !widget->parentWidget() || qobject_cast<QGroupBox *>(widget->parentWidget()) == nullptr)
                    continue;
                const QRect drawn(widget->mapTo(&window, QPoint(0, 0)), widget->size());
                QVERIFY2(window.rect().contains(drawn),
                         qPrintable(widget->objectName() + QStringLiteral(" on page %1").arg(page)));
            }
            for (QPushButton *button : window.findChildren<QPushButton *>())
                QVERIFY(window.rect().contains(QRect(button->mapTo(&window, QPoint(0, 0)), button->size())));
            // click() does nothing on a disabled button, so the last round, on page 5, leaves the
            // page as it is.
            qobject_cast<QPushButton *>(window.control(Control::NextButton))->click();
        }
        window.close();
    }
}

void tst_Wizard::refusedValueStopsTheButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("fieldName");
    // Each row types 0, which its field refuses, so afterwards the field must show this earlier
    // value and not the 0.
    QTest::addColumn<double>("kept");    // the field's value, which the refusal keeps
    QTest::addColumn<bool>("leftByTab"); // the field was left for another first
    QTest::addColumn<bool>("runs");

    QTest::newRow("Complete") << "CompleteButton" << 1 << "NumBoreNTB" << 48.0 << false << false;
    QTest::newRow("Next") << "NextButton" << 1 << "NumBoreNTB" << 48.0 << false << false;
    QTest::newRow("Back") << "BackButton" << 3 << "NumSimYrNTB" << 5.0 << false << false;
    // Tab has already left the field, and with that the refusal is over and 48 is back. The button
    // then has nothing to stop it, so Complete writes 48 and closes.
    QTest::newRow("Complete after the field was left by Tab")
        << "CompleteButton" << 1 << "NumBoreNTB" << 48.0 << true << true;
}

// A typed value that leaving the field refuses stops the button that was
// pressed to leave it: the note shows, the focus stays, nothing is written.
void tst_Wizard::refusedValueStopsTheButton()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(QString, fieldName);
    QFETCH(double, kept);
    QFETCH(bool, leftByTab);
    QFETCH(bool, runs);

    const QByteArray original = parameterFileFor(typicalSet(0.15, 2));
    WindowFixture fixture(original);
    QVERIFY(fixture.show());
    fixture.goToPage(page);
    NumberTextBox *box = fixture.field(controlNamed(fieldName));
    fixture.type(controlNamed(fieldName), QStringLiteral("0"));
    if (leftByTab) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Waits until the focus has really moved, so that the click below does not count as the
        // act of leaving the field.
        QTRY_VERIFY(QApplication::focusWidget() != box->lineEdit());
    }
    fixture.click(controlNamed(button));

    QCOMPARE(box->value(), kept);
    if (runs) {
        QVERIFY(!fixture.window->isVisible());
        QCOMPARE(fixture.reread().NumBore, qint16(48));
        return;
    }
    QVERIFY(fixture.window->isVisible());
    QCOMPARE(fixture.window->pageNumber(), page);
    // Retries for a while, since the focus may come back to the field only after further events
    // have been handled.
    QTRY_COMPARE(QApplication::focusWidget(), box->lineEdit());
    QCOMPARE(fixture.fileBytes(), original);
    // The backup is still there, so the edit counts as open and a later Complete or Cancel can
    // finish it.
    QVERIFY(fixture.backupExists());
    const RangeHint *note = RangeHint::of(fixture.window.get());
    QVERIFY(note && note->isVisible());

    // The next press goes through.
    fixture.click(controlNamed(button));
    // The field now holds the kept value, so there is nothing left to refuse. Complete closes the
    // window, while Next and Back leave it open on another page.
    QCOMPARE(fixture.window->isVisible(), button != QLatin1String("CompleteButton"));
    if (button != QLatin1String("CompleteButton"))
        QVERIFY(fixture.window->pageNumber() != page);
}

void tst_Wizard::cancelWritesBackAndCloses()
{
    ParameterSet set = typicalSet(0.15, 2);
    const QByteArray original = parameterFileFor(set);
    WindowFixture fixture(original);
    QVERIFY(fixture.show());
    fixture.type(Control::BoreDepthNTB, QStringLiteral("77"));
    fixture.click(Control::CancelButton);

    QVERIFY(!fixture.window->isVisible());
    QVERIFY(!fixture.backupExists());
    // The values stay as read, and the descriptions after them.
    const ParameterSet written = fixture.reread();
    QCOMPARE(written.BoreDepth, 100.0);
    // Cancel does write the file. The expected bytes are built from the set as it was before 77
    // was typed, so the comparison covers the whole file and not just the depth.
    QCOMPARE(fixture.fileBytes(), writeBackBytes(original, set, fixture.path));
}

// Values whose text fills all 10 characters of the value field come back
// from Cancel as read, and so does everything else on their lines.
void tst_Wizard::cancelKeepsValuesThatFillTheField()
{
    // The texts are exactly 10 characters long, with the point and the minus sign counted:
    // 123456.789, 0.00012345 and -1234.5678, for example. One character lost in writing would
    // change the value.
    ParameterSet set = typicalSet(-2, 2);
    set.StorageVolume = 123456.789;
    set.HeaderDepth = 0.00012345;
    set.StorHtCap = 1234.56789;
    set.RefFlow = 3.46840918;
    set.LayerThick[1] = 99.9999999;
    set.InitSurfTemp = -1234.5678;
    const QByteArray original = parameterFileFor(set);
    WindowFixture fixture(original);
    QVERIFY(fixture.show());
    fixture.click(Control::CancelButton);
    QVERIFY(!fixture.window->isVisible());
    const ParameterSet written = fixture.reread();
    for (Param param : {Param::StorageVolume, Param::HeaderDepth, Param::StorHtCap, Param::RefFlow,
                        Param::InitSurfTemp})
        QVERIFY2(valueOf(written, param) == valueOf(set, param), paramInfo(param).name);
    QVERIFY(written.LayerThick[1] == set.LayerThick[1]);
    // Cancel once more on what Cancel wrote gives the same bytes.
    const QByteArray once = fixture.fileBytes();
    // Writing must settle after one pass: a file that Cancel has written is the input here, and it
    // has to come out byte for byte the same.
    WindowFixture again(once);
    QVERIFY(again.show());
    again.click(Control::CancelButton);
    QCOMPARE(again.fileBytes(), once);
}

// A file that ends before its last value line: one box at start says where
// it ends and what it lacks; Complete then writes only the lines it has.
void tst_Wizard::truncatedFileSaysSo()
{
    const QList<QByteArray> lines = parameterFileFor(typicalSet(0.15, 2)).split('\n');
    const int fluidDensLine = lineOf(Param::FluidDens, 0.15);
    const QByteArray original = lines.mid(0, fluidDensLine).join('\n') + '\n';
    WindowFixture fixture(original);
    // The message is there before show() is called, so it comes from opening the file and not from
    // showing the window.
    QCOMPARE(fixture.messages.texts.size(), 1);
    const QString message = fixture.messages.texts.first();
    QVERIFY2(message.contains(QStringLiteral("ends at line %1").arg(fluidDensLine)), qPrintable(message));
    const int lacking = int(missingParams(fluidDensLine, 0.15).size());
    // Makes sure that the cut is deep enough to test a list of several values, rather than a
    // single missing one.
    QVERIFY(lacking > 5);
    QVERIFY2(message.contains(QStringLiteral("lacks %1 of the window's values").arg(lacking)), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("FluidDens")), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("show 0")), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("Complete writes only the lines that the file has")), qPrintable(message));

    QVERIFY(fixture.show());
    fixture.click(Control::CompleteButton);
    QVERIFY(!fixture.window->isVisible());
    // An equal count of line breaks shows that Complete added no lines for the values the file
    // lacks.
    QCOMPARE(fixture.fileBytes().count('\n'), original.count('\n'));

    // A whole file says nothing.
    WindowFixture whole(lines.join('\n'));
    QVERIFY(whole.messages.texts.isEmpty());
}

// Closing by the title bar differs from Cancel: the file keeps its bytes without being written
// back, and the backup stays, where Cancel would remove it.
void tst_Wizard::closeBoxWritesNothing()
{
    const QByteArray original = parameterFileFor(typicalSet(-2, 3));
    WindowFixture fixture(original);
    QVERIFY(fixture.show());
    fixture.type(Control::BoreDepthNTB, QStringLiteral("77"));
    QVERIFY(fixture.window->close());
    QCOMPARE(fixture.fileBytes(), original);
    QVERIFY(fixture.backupExists());
}

void tst_Wizard::writeFailureKeepsWindowAndEndsProgram()
{
    const QByteArray original = parameterFileFor(typicalSet(0.15, 2));
    WindowFixture fixture(original);
    QVERIFY(fixture.show());
    // The backup goes only after the window is open, so opening succeeds and the failure first
    // shows when Complete needs it.
    QFile::remove(fixture.session.backupPath());
    // The spy has to exist before the click, since it records only signals sent after it was made.
    QSignalSpy failed(fixture.window.get(), &WizardWindow::programFailed);
    fixture.click(Control::CompleteButton);

    // The failure is reported twice with the same number: through the signal, for the program to
    // end on, and in one message for the user. The window stays open and the file keeps its bytes.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toInt(), 53);
    QVERIFY(fixture.window->isVisible());
    QCOMPARE(fixture.messages.texts.size(), 1);
    QVERIFY(fixture.messages.texts.first().startsWith(QLatin1String("Run-time error '53':")));
    QCOMPARE(fixture.fileBytes(), original);
}

// With nothing stored, the window opens at the size of its pages, which
// show every control; closing stores that size in the layout's twips.
void tst_Wizard::firstRunGeometry()
{
    WindowFixture fixture(parameterFileFor(typicalSet(0.15, 1)));
    QVERIFY(fixture.show());
    // What is stored is the client area.
    const QSize pages = fixture.window->findChild<QWidget *>(QStringLiteral("Pages"))->size();
    QCOMPARE(fixture.window->size(), pages);
    QCOMPARE(fixture.window->minimumSize(), pages);
    // Taken before closing, to compare with the window that is built from the stored values at the
    // end.
    const QRect opened = fixture.window->geometry();
    fixture.window->close();
    const QString settingsDir = fixture.dir.filePath(QStringLiteral("settings"));
    const QRect twips = storedTwips(settingsDir);
    // The place is stored as given in twips and not worked back from pixels. At 96 dots per inch a
    // pixel is 15 twips, so 1000 twips is 66.67 pixels, and going through 67 whole pixels would
    // have stored 1005.
    QCOMPARE(twips.topLeft(), QPoint(1000, 1000));
    // As large as designed, or larger where the font needs it, but for the
    // rounding to whole pixels.
    const int pixel = qCeil(1440.0 / fixture.window->logicalDpiX());
    QVERIFY2(twips.width() >= ClientWidth - pixel && twips.height() >= ClientHeight - pixel,
             qPrintable(QStringLiteral("%1 x %2 twips").arg(twips.width()).arg(twips.height())));

    useSettingsFolder(settingsDir);
    WizardWindow next(fixture.session);
    // Twips and back must give the same pixels, or the window would creep or shrink with each
    // start.
    QCOMPARE(next.geometry(), opened);
}

void tst_Wizard::geometryIsRemembered_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("stored");
    // A minimized window stores nothing, while a maximized one stores the bounds it fills.
    QTest::newRow("normal") << int(Qt::WindowNoState) << true;
    QTest::newRow("minimized") << int(Qt::WindowMinimized) << false;
    QTest::newRow("maximized") << int(Qt::WindowMaximized) << true;
}

void tst_Wizard::geometryIsRemembered()
{
    QFETCH(int, state);
    QFETCH(bool, stored);
    const QByteArray file = parameterFileFor(typicalSet(0.15, 1));
    WindowFixture fixture(file);
    QVERIFY(fixture.show());
    const QSize least = fixture.window->minimumSize();
    // Larger than the minimum in both directions, so that the size is not held at the minimum and
    // a window that ignored the stored size would be noticed.
    fixture.window->setGeometry(15, 12, least.width() + 10, least.height() + 30);
    QTest::qWait(20);
    fixture.window->setWindowState(Qt::WindowStates(state));
    QTest::qWait(50);
    // Read after the change of state, so for the maximized row these are the maximized bounds. The
    // next window must have them as an ordinary window, without being maximized itself.
    const QRect closedAt = fixture.window->geometry();
    fixture.window->close();
    const QString settingsDir = fixture.dir.filePath(QStringLiteral("settings"));
    const QRect twips = storedTwips(settingsDir);
    if (!stored) {
        // Nothing was stored before this run, and nothing is now.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvanel"), QStringLiteral("Quorvanel"));
        // Looks in the folder that storedTwips chose above. Any key written by the window would
        // show up here as the group Settings.
        QVERIFY(settings.childGroups().isEmpty());
        return;
    }
    QVERIFY(twips.width() > 0 && twips.height() > 0);

    // The next run opens a normal window with those bounds.
    useSettingsFolder(settingsDir);
    WizardWindow next(fixture.session);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QCOMPARE(next.windowState(), Qt::WindowNoState);
    QCOMPARE(next.geometry(), closedAt);
}

// A value that is no number is taken as not stored.
void tst_Wizard::badStoredGeometryFallsBack()
{
    QTemporaryDir settingsDir;
    // Left and height are unusable texts, while top and width are good. The good ones must still
    // count, so each key has to be judged by itself.
    storeTwips(settingsDir.path(), {{"MainLeft", "wide"}, {"MainTop", "1500"},
                                    {"MainWidth", "19000.5"}, {"MainHeight", ""}});
    EditSession session;
    session.params() = typicalSet(0.15, 1);
    const WizardWindow window(session);
    QTemporaryDir sameDir;
    // The same two good values with the bad keys missing. Equal windows show that a bad text has
    // the same effect as an absent one.
    storeTwips(sameDir.path(), {{"MainTop", "1500"}, {"MainWidth", "19000.5"}});
    const WizardWindow same(session);
    QCOMPARE(window.frameGeometry(), same.frameGeometry());
    // 19000.5 twips is about 1267 pixels at 96 dots per inch, more than the pages need, so the
    // stored width is seen to be used. The height has no usable value and falls back to the
    // minimum.
    QVERIFY(window.width() > window.minimumWidth());
    QCOMPARE(window.height(), window.minimumHeight());
}

void tst_Wizard::offScreenWindowMovesOntoScreen()
{
    QTemporaryDir settingsDir;
    // At 96 dots per inch this is 60000 pixels to the right and as many above the top. No size is
    // stored, so the window must also open at its minimum size.
    storeTwips(settingsDir.path(), {{"MainLeft", "900000"}, {"MainTop", "-900000"}});
    EditSession session;
    session.params() = typicalSet(0.15, 1);
    WizardWindow window(session);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Checked without showing the window, so the move onto the screen has to happen while the
    // window is being built.
    QVERIFY(screen.contains(window.frameGeometry()));
    QCOMPARE(window.frameGeometry().size(), window.minimumSize());
}

void tst_Wizard::reopeningKeepsStoredGeometry_data()
{
    QTest::addColumn<QStringList>("texts"); // MainLeft, MainTop, MainWidth, MainHeight as stored
    QTest::addColumn<bool>("onScreen");     // the stored place is on the screen as it is

    // "+N": N twips more than the pages need.
    QTest::newRow("whole pixels") << QStringList{"150", "120", "+150", "+300"} << true;
    // 101 twips is 6.73 pixels at 96 dots per inch. The window can only stand at 7, which is 105
    // twips, yet closing it unmoved must store 101 again.
    QTest::newRow("between pixels") << QStringList{"101", "107.5", "+55", "+301"} << true;
    QTest::newRow("too large for a screen")
        << QStringList{"99999999", "99999999", "99999999", "99999999"} << false;
    QTest::newRow("too far left and up, no size")
        << QStringList{"-99999999", "-99999999", "-99999999", "-99999999"} << false;
    // 1e30 fits a float but no int, so it has to be limited before it is turned into pixels. 1e39
    // in the next row is beyond a float as well, whose largest value is about 3.4e38.
    QTest::newRow("far beyond an int") << QStringList{"1e30", "1e30", "1e30", "1e30"} << false;
    QTest::newRow("beyond a float") << QStringList{"1e39", "-1e39", "1e39", "-1e39"} << false;
}

// Opened and closed three times without being moved, the window keeps what
// was stored; what no screen can show is brought onto the screen first, with
// every button in reach.
void tst_Wizard::reopeningKeepsStoredGeometry()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, onScreen);
    const char *const keys[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
    MessageRecorder messages;
    QTemporaryDir settingsDir;
    // What the pages need, as a first start stores it.
    QStringList least;
    {
        QTemporaryDir firstDir;
        useSettingsFolder(firstDir.path());
        EditSession session;
        session.params() = typicalSet(0.15, 1);
        // A window that is closed without being shown still stores its geometry, which gives the
        // least width and height as texts for the "+N" entries.
        WizardWindow(session).close();
        QSettings first(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvanel"), QStringLiteral("Quorvanel"));
        first.beginGroup(QStringLiteral("Settings"));
        for (const char *key : keys)
            least.append(first.value(QLatin1String(key)).toString());
    }
    for (int i = 2; i < 4; ++i) {
        // Seven significant digits, because the result is later compared as text with what the
        // window stores. A least width of 9000 with "+150" becomes "9150".
        if (texts[i].startsWith(QLatin1Char('+')))
            texts[i] = QString::number(least[i].toDouble() + texts[i].mid(1).toDouble(), 'g', 7);
    }
    QList<std::pair<const char *, QString>> stored;
    for (int i = 0; i < 4; ++i)
        stored.append({keys[i], texts[i]});
    storeTwips(settingsDir.path(), stored);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // For a place on the screen the stored texts are the expected result from the first run on.
    // For the others the list starts empty, the first run fills it with what the window settled
    // on, and the second and third runs must repeat that.
    QStringList settled = onScreen ? texts : QStringList();
    for (int run = 1; run <= 3; ++run) {
        useSettingsFolder(settingsDir.path());
        EditSession session;
        session.params() = typicalSet(0.15, 1);
        WizardWindow window(session);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const ButtonLayout &layout : Buttons) {
            QWidget *button = window.control(layout.control);
            // Screen coordinates, because the window may be inside its own bounds and still have a
            // button beyond the edge of the screen.
            const QRect drawn(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(screen.contains(drawn), controlName(layout.control));
        }
        window.close();
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvanel"), QStringLiteral("Quorvanel"));
        settings.beginGroup(QStringLiteral("Settings"));
        QStringList now;
        for (const char *key : keys) {
            now.append(settings.value(QLatin1String(key)).toString());
            // Limits what is written back after a huge input: 1e30 must have been replaced by a
            // usable number. The comparison also fails for infinity and for a value that is no
            // number.
            QVERIFY(qAbs(now.last().toDouble()) <= 2e6);
        }
        if (settled.isEmpty())
            settled = now;
        QCOMPARE(now, settled);
    }
}

// Every caption fits its label, whichever the Mode kind puts there.
void tst_Wizard::captionsFit()
{
    for (double mode : {0.15, -12.0, -2.0, -11.0}) {
        WindowFixture fixture(parameterFileFor(typicalSet(mode, 1)));
        for (QLabel *label : fixture.window->findChildren<QLabel *>()) {
            // Labels with a picture or without text have no caption to measure.
            if (!label->pixmap().isNull() || label->text().isEmpty())
                continue;
            const QFontMetrics metrics(label->font());
            QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
        }
        for (QPushButton *button : fixture.window->findChildren<QPushButton *>())
            QVERIFY(QFontMetrics(button->font()).horizontalAdvance(button->accessibleName()) < button->width());
    }
}

void tst_Wizard::everyControlTakesItsClick_data()
{
    QTest::addColumn<double>("mode");
    QTest::addColumn<bool>("leftEdge");
    const std::pair<const char *, double> kinds[] = {
        {"resistance", 0.15}, {"assignment number", -12}, {"U-tubes", -2}, {"concentric", -11}};
    for (const auto &[kind, mode] : kinds) {
        // The centre finds a control that is covered altogether. The left edge finds one whose
        // edge lies under a neighbour, such as a caption that reaches too far to the right.
        QTest::addRow("%s, centre", kind) << mode << false;
        QTest::addRow("%s, left edge", kind) << mode << true;
    }
}

// Real clicks where each control is drawn, on every page and for every Mode
// kind: each one takes its click, and the value typed next lands on its line.
void tst_Wizard::everyControlTakesItsClick()
{
    QFETCH(double, mode);
    QFETCH(bool, leftEdge);
    WindowFixture fixture(parameterFileFor(typicalSet(mode, 2)));
    QVERIFY(fixture.show());
    WizardWindow *window = fixture.window.get();
    // Clicks go to the native window, and Qt passes them to whichever widget lies on top at that
    // point. Sent straight to the control, they would arrive even if another widget covered it.
    QWindow *screenWindow = window->windowHandle();
    const auto pointOf = [&](QWidget *drawn) {
        return drawn->mapTo(window, QPoint(leftEdge ? 1 : drawn->width() / 2, drawn->height() / 2));
    };
    const auto focusName = [] {
        QWidget *focus = QApplication::focusWidget();
        return focus ? (focus->parentWidget()->objectName() + QLatin1Char('/') + focus->objectName())
                     : QStringLiteral("nothing");
    };

    // A button held down and let go elsewhere takes the press without a click.
    fixture.goToPage(3);
    for (const ButtonLayout &layout : Buttons) {
        QPushButton *button = fixture.button(layout.control);
        QTest::mousePress(screenWindow, Qt::LeftButton, {}, pointOf(button));
        QVERIFY2(button->isDown(), controlName(layout.control));
        // The release at the corner of the window is off the button, so no click follows. A click
        // would have changed the page or closed the window, and the check after the loop would
        // notice.
        QTest::mouseRelease(screenWindow, Qt::LeftButton, {}, QPoint(1, 1));
    }
    QCOMPARE(window->pageNumber(), 3);

    // Remembers what was typed under each field's name, for the comparisons at the end. Its size
    // also serves as a counter that makes the typed numbers differ.
    QHash<QString, double> typed;
    for (int page = 1; page <= 5; ++page) {
        fixture.goToPage(page);
        QGroupBox *frame = nullptr;
        for (QGroupBox *each : window->findChildren<QGroupBox *>()) {
            if (each->isVisibleTo(window))
                frame = each;
        }
        QVERIFY(frame);
        // Direct children only, so a number box is met once as a whole and its inner line edit is
        // not visited as a control of its own.
        for (QWidget *control : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisibleTo(window))
                continue;
            const QString name = control->objectName();
            if (auto *list = qobject_cast<SelectCombo *>(control)) {
                QTest::mouseClick(screenWindow, Qt::LeftButton, {}, pointOf(list));
                QTRY_VERIFY2(list->view()->isVisible(), qPrintable(name));
                // The popup is closed again before going on, since an open one would catch the
                // next click.
                list->hidePopup();
                continue;
            }
            auto *box = qobject_cast<NumberTextBox *>(control);
            if (!box)
                continue;
            QTest::mouseClick(screenWindow, Qt::LeftButton, {}, pointOf(box->lineEdit()));
            QTRY_VERIFY2(QApplication::focusWidget() == box->lineEdit(),
                         qPrintable(name + QLatin1String(" clicked, the focus is on ") + focusName()));
            // A value inside the field's range and the kind's Mode range.
            double value = 0;
            // The first candidate grows with each field, 11, 12, 13 and so on, so that a value
            // landing on another field's line is noticed. Where that is out of range, 2 or 0.5 is
            // used: with four values typed, a field from 0 to 100 gets 15 and one from 0 to 1 gets
            // 0.5.
            for (double candidate : {11.0 + typed.size(), 2.0, 0.5}) {
                const bool modeField = name == QLatin1String("ModeNTB") || name == QLatin1String("SpecModeNTB");
                if (candidate >= box->minimum() && candidate <= box->maximum()
                    && (!modeField || (modeRange(mode) && modeRange(mode)->contains(candidate)))) {
                    value = candidate;
                    break;
                }
            }
            // Selects the old text, so that the typed number replaces it instead of being added to
            // it.
            QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QString::number(value));
            typed.insert(name, value);
        }
    }
    fixture.click(Control::NextButton); // leaves the last field
    // Compared only after all the pages were filled in, so this also finds a field that was
    // changed by typing into a later one.
    for (const auto &[name, value] : typed.asKeyValueRange())
        QVERIFY2(fixture.field(controlNamed(name))->value() == value, qPrintable(name));
    // The loop skips whatever is hidden, so these two lines make sure that the insulation and
    // layer fields were really reached.
    QVERIFY(typed.contains(QStringLiteral("InsThermCondNTB")));
    QVERIFY(typed.contains(QStringLiteral("LayerThickNTB")));

    fixture.click(Control::CompleteButton);
    QVERIFY(!window->isVisible());
    const ParameterSet written = fixture.reread();
    // Follows the window's own table from file value to control for this Mode kind. Controls that
    // were not typed into are passed over, and so are steps with another way of collecting than
    // the ones tested below.
    for (const ValueStep &step : valueSteps(kindOf(mode))) {
        const QString name = QString::fromLatin1(controlName(rowFor(step.param, geometryFormOf(kindOf(mode)))->control));
        if (!typed.contains(name))
            continue;
        if (step.collect == Collect::AsIs || step.collect == Collect::Integer)
            QVERIFY2(valueOf(written, step.param) == typed[name], qPrintable(name));
        // Here the file holds the negative of what the field shows: typing 2 must be written as
        // Mode -2.
        if (step.collect == Collect::MinusMode)
            QCOMPARE(written.Mode, -typed[name]);
    }
    // The layer values are held in arrays, so they are compared by name here. The values typed
    // must be in the first layer.
    QCOMPARE(written.LayerThermCond[0], typed[QStringLiteral("LayerThermCondNTB")]);
    QCOMPARE(written.LayerHtCap[0], typed[QStringLiteral("LayerHtCapNTB")]);
    QCOMPARE(written.LayerThick[0], typed[QStringLiteral("LayerThickNTB")]);
}

void tst_Wizard::typingAsPeopleType_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("keys"); // "^A" is Ctrl+A; "<End" the End key; others typed
    QTest::addColumn<QString>("text");

    // HeaderDepthNTB shows 1.50 at first.
    QTest::newRow("decimal comma") << "" << QStringList{"^A", "1,5"} << "1.5";
    QTest::newRow("second comma refused") << "" << QStringList{"^A", "1,5,2"} << "1.52";
    QTest::newRow("comma after a point refused") << "" << QStringList{"^A", "1.5,2"} << "1.52";
    QTest::newRow("select all, then type") << "" << QStringList{"^A", "7"} << "7";
    QTest::newRow("paste goes through the filter") << "12a,5" << QStringList{"^A", "^V"} << "12.5";
    // End puts the cursor behind the last character without a selection, so 25 is added to 1.50.
    // In the next row the pasted 2.5 loses its point, because the field already has one, and the
    // result is the same.
    QTest::newRow("paste at the caret") << "25" << QStringList{"<End", "^V"} << "1.5025";
    QTest::newRow("pasted point after a point refused") << "2.5" << QStringList{"<End", "^V"} << "1.5025";
    QTest::newRow("undo") << "" << QStringList{"^A", "7", "^Z"} << "1.50";
    // The clipboard starts with "x", which is no number. Only if Cut really replaced it can the
    // paste bring 1.50 back, and the copy row works the same way.
    QTest::newRow("cut, then paste it back") << "x" << QStringList{"^A", "^X", "9", "^A", "^V"} << "1.50";
    QTest::newRow("copy, then paste over") << "x" << QStringList{"^A", "^C", "4", "^A", "^V"} << "1.50";
}

// In a comma locale, in the real window, as people type.
void tst_Wizard::typingAsPeopleType()
{
    QFETCH(QString, clipboard);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    const QLocale previous;
    // Set before the fixture is built, so that the window and its fields start in a locale that
    // writes a comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A failed check returns from the function at once. The guard puts the old locale back in that
    // case too, so later tests do not run with commas.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });

    WindowFixture fixture(parameterFileFor(typicalSet(0.15, 1)));
    QVERIFY(fixture.show());
    QApplication::clipboard()->setText(clipboard);
    QLineEdit *edit = fixture.field(Control::HeaderDepthNTB)->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), QStringLiteral("1.50"));
    for (const QString &key : keys) {
        if (key == QLatin1String("<End"))
            QTest::keyClick(edit, Qt::Key_End);
        else if (key.startsWith(QLatin1Char('^')))
            QTest::keyClick(edit, Qt::Key(Qt::Key_A + (key[1].unicode() - u'A')), Qt::ControlModifier);
        else
            QTest::keyClicks(edit, key);
    }
    QCOMPARE(edit->text(), text);
    fixture.click(Control::CompleteButton);
    QVERIFY(!fixture.window->isVisible());
    // The expected text has a point, so it is read with the C locale. In the German default it
    // would not be read as the same number.
    QCOMPARE(fixture.reread().HeaderDepth, QLocale::c().toDouble(text));
}

// Creates the application object that widgets need and runs the slots of the class. The moc file
// is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(tst_Wizard)
#include "tst_wizard.moc"
