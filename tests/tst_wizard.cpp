#include "windowfixture.h"

#include "kinddisplay.h"
#include "layouttable.h"

#include <QClipboard>
#include <QGroupBox>
#include <QScopeGuard>
#include <QLabel>
#include <QAbstractItemView>
#include <QScreen>

#include <set>

using namespace Quorvanel;

class tst_Wizard : public QObject
{
    Q_OBJECT

private slots:
    void init() { QStandardPaths::setTestModeEnabled(true); }

    void everyControlIsBuilt();
    void navigation_data();
    void navigation();
    void pageTwoFrame_data();
    void pageTwoFrame();
    void insulationChoice_data();
    void insulationChoice();
    void focusOrder();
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

static QString visibleFrame(const WizardWindow &window)
{
    QString shown;
    for (QGroupBox *frame : window.findChildren<QGroupBox *>()) {
        if (frame->isVisibleTo(&window))
            shown += (shown.isEmpty() ? QString() : QStringLiteral(",")) + frame->objectName();
    }
    return shown;
}

// Each control of the table is a widget of the window under its own name,
// and a row names a unit label exactly where its field shows a unit.
void tst_Wizard::everyControlIsBuilt()
{
    WindowFixture fixture(parameterFileFor(typicalSet(0.15, 1)));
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
            QVERIFY2((row.unit != Control::None) == (unitOf(row) != nullptr), controlName(row.control));
        }
    }
}

void tst_Wizard::navigation_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("backEnabled");
    QTest::addColumn<bool>("nextEnabled");
    QTest::addColumn<QString>("frame");

    const QString back = QStringLiteral("BackButton"), next = QStringLiteral("NextButton");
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
    QTEST(fixture.window->pageNumber(), "page");
    QTEST(fixture.button(Control::BackButton)->isEnabled(), "backEnabled");
    QTEST(fixture.button(Control::NextButton)->isEnabled(), "nextEnabled");
    QTEST(visibleFrame(*fixture.window), "frame");
    QVERIFY(fixture.button(Control::CompleteButton)->isEnabled());
    QVERIFY(fixture.button(Control::CancelButton)->isEnabled());
}

void tst_Wizard::pageTwoFrame_data()
{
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

    // An edited Mode takes effect only in write-back: the page stays.
    fixture.type(controlNamed(modeField), QStringLiteral("3"));
    fixture.click(Control::NextButton);
    fixture.click(Control::BackButton);
    QCOMPARE(fixture.window->pageNumber(), 2);
    QCOMPARE(visibleFrame(*fixture.window), frame);
}

void tst_Wizard::insulationChoice_data()
{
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
    const double fraction = fixture.field(Control::InsFracNTB)->value();

    // Picked by the user, with keyboard and popup, as on screen.
    SelectCombo *list = fixture.combo(Control::InsulIndCB);
    list->setFocus();
    list->showPopup();
    QTest::qWait(20);
    list->view()->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
    QTRY_COMPARE(list->currentIndex(), index);

    for (const char *name : {"InsFracLabel", "InsFracNTB", "InsThickLabel", "InsThickNTB", "InsThickUnit",
                             "InsThermCondLabel", "InsThermCondNTB", "InsThermCondUnit", "PictureIns"})
        QVERIFY2(fixture.window->control(controlNamed(QLatin1String(name)))->isVisible() == shown, name);
    if (shown) {
        const QImage expected = QPixmap(QLatin1String(":/") + picture).toImage();
        QVERIFY(!expected.isNull());
        QCOMPARE(fixture.window->label(Control::PictureIns)->pixmap().toImage(), expected);
    }
    QCOMPARE(fixture.field(Control::InsFracNTB)->value(), fraction);
}

void tst_Wizard::focusOrder()
{
    ParameterSet set = typicalSet(0.15, 1);
    WindowFixture fixture(parameterFileFor(set));
    QVERIFY(fixture.show());
    QCOMPARE(QApplication::focusWidget(), fixture.button(Control::BackButton));

    auto tabOrder = [&](int count) {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            QWidget *named = qobject_cast<QLineEdit *>(focus) ? focus->parentWidget() : focus;
            names << named->objectName();
        }
        return names;
    };
    QCOMPARE(tabOrder(20), (QStringList{
        "NextButton", "CompleteButton", "NumBoreNTB", "BoreDepthNTB", "BoreSpaceNTB", "HeaderDepthNTB",
        "NumBoreSeriesNTB", "NumRadNTB", "NumVertNTB", "StorThermCondNTB", "StorHtCapNTB",
        "InitSurfTempNTB", "InitThermGradNTB", "InsFracNTB", "InsThickNTB", "InsThermCondNTB",
        "InsulIndCB", "CancelButton", "NotesButton", "BackButton"}));

    fixture.click(Control::NextButton);
    fixture.button(Control::CompleteButton)->setFocus();
    QCOMPARE(tabOrder(7), (QStringList{
        "SpecModeNTB", "SpecBoreRadNTB", "PipePipeHtTransNTB", "SpecFluidDensNTB", "SpecFluidCpNTB",
        "HXConfCB", "CancelButton"}));
}

void tst_Wizard::refusedValueStopsTheButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<double>("kept");    // the field's value, which the refusal keeps
    QTest::addColumn<bool>("leftByTab"); // the field was left for another first
    QTest::addColumn<bool>("runs");

    QTest::newRow("Complete") << "CompleteButton" << 1 << "NumBoreNTB" << 48.0 << false << false;
    QTest::newRow("Next") << "NextButton" << 1 << "NumBoreNTB" << 48.0 << false << false;
    QTest::newRow("Back") << "BackButton" << 3 << "NumSimYrNTB" << 5.0 << false << false;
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
    QTRY_COMPARE(QApplication::focusWidget(), box->lineEdit());
    QCOMPARE(fixture.fileBytes(), original);
    QVERIFY(fixture.backupExists());
    const QLabel *note = box->findChild<QLabel *>(QStringLiteral("RangeHint"));
    QVERIFY(note && note->isVisible());

    // The next press goes through.
    fixture.click(controlNamed(button));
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
    QCOMPARE(fixture.fileBytes(), writeBackBytes(original, set, fixture.path));
}

// Values whose text fills all 10 characters of the value field come back
// from Cancel as read, and so does everything else on their lines.
void tst_Wizard::cancelKeepsValuesThatFillTheField()
{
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
    QCOMPARE(fixture.messages.texts.size(), 1);
    const QString message = fixture.messages.texts.first();
    QVERIFY2(message.contains(QStringLiteral("ends at line %1").arg(fluidDensLine)), qPrintable(message));
    const int lacking = int(missingParams(fluidDensLine, 0.15).size());
    QVERIFY(lacking > 5);
    QVERIFY2(message.contains(QStringLiteral("lacks %1 of the window's values").arg(lacking)), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("FluidDens")), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("show 0")), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("Complete writes only the lines that the file has")), qPrintable(message));

    QVERIFY(fixture.show());
    fixture.click(Control::CompleteButton);
    QVERIFY(!fixture.window->isVisible());
    QCOMPARE(fixture.fileBytes().count('\n'), original.count('\n'));

    // A whole file says nothing.
    WindowFixture whole(lines.join('\n'));
    QVERIFY(whole.messages.texts.isEmpty());
}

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
    QFile::remove(fixture.session.backupPath());
    QSignalSpy failed(fixture.window.get(), &WizardWindow::programFailed);
    fixture.click(Control::CompleteButton);

    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toInt(), 53);
    QVERIFY(fixture.window->isVisible());
    QCOMPARE(fixture.messages.texts.size(), 1);
    QVERIFY(fixture.messages.texts.first().startsWith(QLatin1String("Run-time error '53':")));
    QCOMPARE(fixture.fileBytes(), original);
}

static QRect storedTwips(const QString &settingsDir)
{
    useSettingsFolder(settingsDir);
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvanel"), QStringLiteral("Quorvanel"));
    settings.beginGroup(QStringLiteral("Settings"));
    return QRect(settings.value("MainLeft").toInt(), settings.value("MainTop").toInt(),
                 settings.value("MainWidth").toInt(), settings.value("MainHeight").toInt());
}

// Stores the geometry texts as an earlier run would have left them.
static void storeTwips(const QString &settingsDir, const QList<std::pair<const char *, QString>> &texts)
{
    useSettingsFolder(settingsDir);
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvanel"), QStringLiteral("Quorvanel"));
    settings.beginGroup(QStringLiteral("Settings"));
    for (const auto &[key, text] : texts)
        settings.setValue(QLatin1String(key), text);
}

void tst_Wizard::firstRunGeometry()
{
    WindowFixture fixture(parameterFileFor(typicalSet(0.15, 1)));
    QVERIFY(fixture.show());
    // What is stored is the client area.
    const QRect outer = fixture.window->geometry();
    QCOMPARE(outer, QRect(twipsToPixelsX(1000, fixture.window.get()), twipsToPixelsY(1000, fixture.window.get()),
                          twipsToPixelsX(6500, fixture.window.get()), twipsToPixelsY(6500, fixture.window.get())));
    fixture.window->close();
    const QString settingsDir = fixture.dir.filePath(QStringLiteral("settings"));
    QCOMPARE(storedTwips(settingsDir), QRect(1000, 1000, 6500, 6500));
}

void tst_Wizard::geometryIsRemembered_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("stored");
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
    fixture.window->setGeometry(150, 120, 640, 420);
    QTest::qWait(20);
    fixture.window->setWindowState(Qt::WindowStates(state));
    QTest::qWait(50);
    const QRect closedAt = fixture.window->geometry();
    fixture.window->close();
    const QString settingsDir = fixture.dir.filePath(QStringLiteral("settings"));
    const QRect twips = storedTwips(settingsDir);
    WizardWindow *w = fixture.window.get();
    if (!stored) {
        // Nothing was stored before this run, and nothing is now.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvanel"), QStringLiteral("Quorvanel"));
        QVERIFY(settings.childGroups().isEmpty());
        return;
    }
    QCOMPARE(twips, QRect(int(pixelsToTwipsX(closedAt.x(), w)), int(pixelsToTwipsY(closedAt.y(), w)),
                          int(pixelsToTwipsX(closedAt.width(), w)), int(pixelsToTwipsY(closedAt.height(), w))));

    // The next run opens a normal window with those bounds.
    useSettingsFolder(settingsDir);
    WizardWindow next(fixture.session);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QCOMPARE(next.windowState(), Qt::WindowNoState);
    QCOMPARE(next.geometry(), closedAt);
}

void tst_Wizard::badStoredGeometryFallsBack()
{
    QTemporaryDir settingsDir;
    storeTwips(settingsDir.path(), {{"MainLeft", "wide"}, {"MainTop", "1500"},
                                    {"MainWidth", "9000.5"}, {"MainHeight", ""}});
    EditSession session;
    session.params() = typicalSet(0.15, 1);
    WizardWindow window(session);
    QCOMPARE(window.frameGeometry(), QRect(twipsToPixelsX(1000, &window), twipsToPixelsY(1500, &window),
                                           twipsToPixelsX(9000, &window), twipsToPixelsY(6500, &window)));
}

void tst_Wizard::offScreenWindowMovesOntoScreen()
{
    QTemporaryDir settingsDir;
    storeTwips(settingsDir.path(), {{"MainLeft", "900000"}, {"MainTop", "-900000"}});
    EditSession session;
    session.params() = typicalSet(0.15, 1);
    WizardWindow window(session);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.intersects(window.frameGeometry()));
    QCOMPARE(window.frameGeometry().size(),
             QSize(twipsToPixelsX(6500, &window), twipsToPixelsY(6500, &window)));
}

void tst_Wizard::reopeningKeepsStoredGeometry_data()
{
    QTest::addColumn<QStringList>("texts"); // MainLeft, MainTop, MainWidth, MainHeight as stored
    QTest::addColumn<bool>("onScreen");     // the stored place is on the screen as it is

    QTest::newRow("whole pixels") << QStringList{"1500", "1200", "8550", "6000"} << true;
    QTest::newRow("between pixels") << QStringList{"1001", "1007.5", "8555", "6001"} << true;
    QTest::newRow("too large for a screen")
        << QStringList{"99999999", "99999999", "99999999", "99999999"} << false;
    QTest::newRow("too far left and up, no size")
        << QStringList{"-99999999", "-99999999", "-99999999", "-99999999"} << false;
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
    QList<std::pair<const char *, QString>> stored;
    for (int i = 0; i < 4; ++i)
        stored.append({keys[i], texts[i]});
    storeTwips(settingsDir.path(), stored);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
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
            const QRect drawn(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(screen.contains(drawn), controlName(layout.control));
        }
        window.close();
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvanel"), QStringLiteral("Quorvanel"));
        settings.beginGroup(QStringLiteral("Settings"));
        QStringList now;
        for (const char *key : keys) {
            now.append(settings.value(QLatin1String(key)).toString());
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
            if (!label->pixmap().isNull() || label->text().isEmpty())
                continue;
            const QFontMetrics metrics(label->font());
            QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
        }
        for (QPushButton *button : fixture.window->findChildren<QPushButton *>())
            QVERIFY(QFontMetrics(button->font()).horizontalAdvance(button->text()) < button->width());
    }
}

void tst_Wizard::everyControlTakesItsClick_data()
{
    QTest::addColumn<double>("mode");
    QTest::addColumn<bool>("leftEdge");
    const std::pair<const char *, double> kinds[] = {
        {"resistance", 0.15}, {"assignment number", -12}, {"U-tubes", -2}, {"concentric", -11}};
    for (const auto &[kind, mode] : kinds) {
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
    window->resize(twipsToPixelsX(ClientWidth, window), twipsToPixelsY(ClientHeight, window));
    QTRY_COMPARE(window->width(), twipsToPixelsX(ClientWidth, window));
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
        QTest::mouseRelease(screenWindow, Qt::LeftButton, {}, QPoint(1, 1));
    }
    QCOMPARE(window->pageNumber(), 3);

    QHash<QString, double> typed;
    for (int page = 1; page <= 5; ++page) {
        fixture.goToPage(page);
        QGroupBox *frame = nullptr;
        for (QGroupBox *each : window->findChildren<QGroupBox *>()) {
            if (each->isVisibleTo(window))
                frame = each;
        }
        QVERIFY(frame);
        for (QWidget *control : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisibleTo(window))
                continue;
            const QString name = control->objectName();
            if (auto *list = qobject_cast<SelectCombo *>(control)) {
                QTest::mouseClick(screenWindow, Qt::LeftButton, {}, pointOf(list));
                QTRY_VERIFY2(list->view()->isVisible(), qPrintable(name));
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
            for (double candidate : {11.0 + typed.size(), 2.0, 0.5}) {
                const bool modeField = name == QLatin1String("ModeNTB") || name == QLatin1String("SpecModeNTB");
                if (candidate >= box->minimum() && candidate <= box->maximum()
                    && (!modeField || (modeRange(mode) && modeRange(mode)->contains(candidate)))) {
                    value = candidate;
                    break;
                }
            }
            QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QString::number(value));
            typed.insert(name, value);
        }
    }
    fixture.click(Control::NextButton); // leaves the last field
    for (const auto &[name, value] : typed.asKeyValueRange())
        QVERIFY2(fixture.field(controlNamed(name))->value() == value, qPrintable(name));
    QVERIFY(typed.contains(QStringLiteral("InsThermCondNTB")));
    QVERIFY(typed.contains(QStringLiteral("LayerThickNTB")));

    fixture.click(Control::CompleteButton);
    QVERIFY(!window->isVisible());
    const ParameterSet written = fixture.reread();
    for (const ValueStep &step : valueSteps(kindOf(mode))) {
        const QString name = QString::fromLatin1(controlName(rowFor(step.param, geometryFormOf(kindOf(mode)))->control));
        if (!typed.contains(name))
            continue;
        if (step.collect == Collect::AsIs || step.collect == Collect::Integer)
            QVERIFY2(valueOf(written, step.param) == typed[name], qPrintable(name));
        if (step.collect == Collect::MinusMode)
            QCOMPARE(written.Mode, -typed[name]);
    }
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
    QTest::newRow("paste at the caret") << "25" << QStringList{"<End", "^V"} << "1.5025";
    QTest::newRow("pasted point after a point refused") << "2.5" << QStringList{"<End", "^V"} << "1.5025";
    QTest::newRow("undo") << "" << QStringList{"^A", "7", "^Z"} << "1.50";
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
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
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
    QCOMPARE(fixture.reread().HeaderDepth, QLocale::c().toDouble(text));
}

QTEST_MAIN(tst_Wizard)
#include "tst_wizard.moc"
