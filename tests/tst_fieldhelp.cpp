// What the window tells the user: range messages at load that name the
// field, the note after a refused typed value, tooltips and what a screen
// reader hears.

#include "windowfixture.h"

#include "layouttable.h"
#include "rangehint.h"

#include <QAccessible>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QToolTip>

#include <optional>
#include <set>

using namespace Quorvanel;

namespace {

// The label that names a control, found as a screen reader finds it.
QLabel *buddyOf(QWidget *control)
{
    for (QLabel *label : control->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == control)
            return label;
    }
    return nullptr;
}

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The parameter whose line a control's value goes to, by the naming rule of
// the window: the stem of the control, or its end where a page-2 twin puts a
// word of its frame before it (SpecBoreRadNTB holds BoreRad, as BoreRadNTB does).
QString parameterNameOf(const QString &control)
{
    QString stem = control;
    for (const char *suffix : {"NTB", "CB"}) {
        if (stem.endsWith(QLatin1String(suffix)))
            stem.chop(int(qstrlen(suffix)));
    }
    for (qsizetype i = 1; !paramByName(stem) && i < stem.size(); ++i) {
        if (stem.at(i).isUpper() && paramByName(stem.mid(i)))
            stem = stem.mid(i);
    }
    if (stem == QLatin1String("BoreSpace"))
        return QStringLiteral("StorageVolume");
    if (stem == QLatin1String("HXConf"))
        return QStringLiteral("PipePipeHtTrans");
    return stem;
}

int lineIn(const QString &text, const QString &pattern)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// What a tooltip says is allowed, and its unit; empty where it says none.
QString allowedIn(const QString &tip)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^Allowed: (.*)$"),
                                                             QRegularExpression::MultilineOption).match(tip);
    return match.captured(1);
}

QString unitIn(const QString &tip)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^Unit: (.*)$"),
                                                             QRegularExpression::MultilineOption).match(tip);
    return match.captured(1);
}

// The range an "Allowed:" text gives: "1 to 10", "more than 0 and at most 10".
struct Range
{
    double low = 0;
    bool lowOpen = false;
    double high = 0;
    bool highOpen = false;
};
std::optional<Range> rangeOf(const QString &text)
{
    const QRegularExpression closed(QStringLiteral("^(-?[0-9.]+) to (-?[0-9.]+)$"));
    const QRegularExpression open(QStringLiteral("^(more than|at least) (-?[0-9.]+) and (at most|less than) (-?[0-9.]+)$"));
    if (const QRegularExpressionMatch m = closed.match(text); m.hasMatch())
        return Range{m.captured(1).toDouble(), false, m.captured(2).toDouble(), false};
    if (const QRegularExpressionMatch m = open.match(text); m.hasMatch())
        return Range{m.captured(2).toDouble(), m.captured(1) == QLatin1String("more than"),
                     m.captured(4).toDouble(), m.captured(3) == QLatin1String("less than")};
    return std::nullopt;
}

// The unit label drawn beside a field: the nearest text to its right in its
// row; empty: none.
QString unitBeside(const QWidget *field)
{
    const QRect at = field->geometry();
    const QLabel *nearest = nullptr;
    for (const QLabel *label : field->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        const QRect r = label->geometry();
        if (label->isVisible() && label->pixmap().isNull() && !label->text().isEmpty()
            && r.left() >= at.right() && qAbs(r.center().y() - at.center().y()) < at.height() / 2
            && (!nearest || r.left() < nearest->x()))
            nearest = label;
    }
    return nearest ? nearest->text() : QString();
}

// Records the alerts that reach screen readers.
struct AlertRecorder
{
    static QList<QObject *> *target;
    explicit AlertRecorder(QList<QObject *> &alerts)
    {
        target = &alerts;
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            if (event->type() == QAccessible::Alert && target)
                target->append(event->object());
        });
    }
    ~AlertRecorder()
    {
        QAccessible::installUpdateHandler(nullptr);
        target = nullptr;
    }
};
QList<QObject *> *AlertRecorder::target = nullptr;

} // namespace

class tst_FieldHelp : public QObject
{
    Q_OBJECT

private slots:
    void init() { QStandardPaths::setTestModeEnabled(true); }

    void loadTimeRangeMessages_data();
    void loadTimeRangeMessages();
    void layerCountNoteHoldsForCancel();
    void refusedTypedValueShowsHint_data();
    void refusedTypedValueShowsHint();
    void hintGoesWithItsPage();
    void everyControlIsDescribed_data();
    void everyControlIsDescribed();
    void hiddenPagesFilledBeforeFirstUse_data();
    void hiddenPagesFilledBeforeFirstUse();
    void oneNoteAtATime();
    void helpTellsWhatFieldsTake_data();
    void helpTellsWhatFieldsTake();
};

void tst_FieldHelp::loadTimeRangeMessages_data()
{
    QTest::addColumn<double>("mode");
    QTest::addColumn<int>("layers");
    QTest::addColumn<QVariantMap>("values"); // parameter name, or LayerThermCond1, to the file's value
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("informative");

    const QString greater = QStringLiteral("Entered Value is Greater Than the Maximum Value!");
    const QString less = QStringLiteral("Entered Value is Less Than the Minimum Value!");
    const QString completeWrites = QStringLiteral("\nComplete writes %1 in its place; Cancel keeps the file's value.");

    QTest::newRow("in range: no box") << 0.15 << 2 << QVariantMap{} << QStringList{} << QStringList{};
    QTest::newRow("simulation years") << 0.15 << 2 << QVariantMap{{"NumSimYr", 150}} << QStringList{greater}
        << QStringList{"Number of Simulation Years: the file gives 150; the field allows 1 to 100 and uses 100."
                       + completeWrites.arg(100)};
    QTest::newRow("insulation fraction") << 0.15 << 2 << QVariantMap{{"InsFrac", 1.5}} << QStringList{greater}
        << QStringList{"Insulation Height Fraction: the file gives 1.5; the field allows 0 to 1 and uses 1."
                       + completeWrites.arg(1)};
    QTest::newRow("negative depth, with unit") << 0.15 << 2 << QVariantMap{{"BoreDepth", -5}} << QStringList{less}
        << QStringList{"Borehole Depth: the file gives -5; the field allows 0 to 99999 m and uses 0."
                       + completeWrites.arg(0)};
    QTest::newRow("1000 layers") << 0.15 << 1000 << QVariantMap{} << QStringList{greater}
        << QStringList{"Number of Ground Layers: the file gives 1000; the field allows 1 to 10 and uses 10.\n"
                       "Complete writes 10 layers and drops the other 990 with their lines; Cancel keeps all 1000."};
    QTest::newRow("no layers") << 0.15 << 0 << QVariantMap{} << QStringList{less}
        << QStringList{"Number of Ground Layers: the file gives 0; the field allows 1 to 10 and uses 1.\n"
                       "Complete writes 1 layer; Cancel keeps the file's 0."};
    // Layer 1 is shown once while loading, so its message comes once.
    QTest::newRow("layer 1 value, once") << -2.0 << 3 << QVariantMap{{"LayerThermCond1", 2e6}}
        << QStringList{greater}
        << QStringList{"Thermal Conductivity of Layer: the file gives 2000000; the field allows 0 to 999999 "
                       "kJ/hr m K and uses 999999.\nLeaving the field stores 999999 for this layer; Cancel keeps "
                       "the file's value."};
    // The boxes keep the order in which the fields are loaded.
    QTest::newRow("two fields in load order") << -2.0 << 2
        << QVariantMap{{"NumBore", 0}, {"AirTempPhase", -400}} << QStringList{less, less}
        << QStringList{"Number of Boreholes: the file gives 0; the field allows 1 to 99999 and uses 1."
                           + completeWrites.arg(1),
                       "Air Temperature Phase Delay: the file gives -400; the field allows -365 to 365 day and "
                       "uses -365." + completeWrites.arg(-365)};
}

void tst_FieldHelp::loadTimeRangeMessages()
{
    QFETCH(double, mode);
    QFETCH(int, layers);
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, informative);

    ParameterSet set = typicalSet(mode, layers);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key() == QLatin1String("LayerThermCond1"))
            set.LayerThermCond[0] = it.value().toDouble();
        else
            setValue(set, paramByName(it.key())->param, it.value().toDouble());
    }
    WindowFixture fixture(parameterFileFor(set));
    QCOMPARE(fixture.messages.texts, texts);
    QCOMPARE(fixture.messages.informative, informative);

    // Outside the load, a box carries no added line.
    Messages::show(nullptr, QStringLiteral("later"));
    QCOMPARE(fixture.messages.informative.constLast(), QString());
}

// What the note promises for a cut layer count is what the two buttons do.
void tst_FieldHelp::layerCountNoteHoldsForCancel()
{
    for (Control button : {Control::CancelButton, Control::CompleteButton}) {
        WindowFixture fixture(parameterFileFor(typicalSet(0.15, 1000)));
        const int linesBefore = int(fixture.fileLines().size());
        QVERIFY(fixture.show());
        fixture.click(button);
        const bool cancel = button == Control::CancelButton;
        QCOMPARE(fixture.reread().NumGrndLayer, cancel ? 1000 : 10);
        QCOMPARE(int(fixture.fileLines().size()), cancel ? linesBefore : linesBefore - 3 * 990);
    }
}

void tst_FieldHelp::refusedTypedValueShowsHint_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("next"); // where Tab takes the focus
    QTest::addColumn<double>("value"); // afterwards
    QTest::addColumn<QString>("hint"); // empty: none shown

    QTest::newRow("depth above") << 1 << "BoreDepthNTB" << "150000" << "BoreSpaceNTB" << 100.0
                                 << "Borehole Depth: 0 to 99999 m";
    QTest::newRow("years above, no unit") << 3 << "NumSimYrNTB" << "150" << "MaxStorTempNTB" << 5.0
                                          << "Number of Simulation Years: 1 to 100";
    QTest::newRow("U-tubes below the limit") << 2 << "ModeNTB" << "-100000" << "BoreRadNTB" << 2.0
                                             << "Number of U-Tubes per Bore: more than 0 and at most 10";
    QTest::newRow("U-tubes beyond the kind") << 2 << "ModeNTB" << "11" << "BoreRadNTB" << 2.0
                                             << "Number of U-Tubes per Bore: more than 0 and at most 10";
    QTest::newRow("layer count below") << 4 << "NumGrndLayerNTB" << "0" << "GrndLayCB" << 2.0
                                       << "Number of Ground Layers: 1 to 10";
    QTest::newRow("accepted: no hint") << 1 << "BoreDepthNTB" << "120" << "BoreSpaceNTB" << 120.0 << "";
}

void tst_FieldHelp::refusedTypedValueShowsHint()
{
    QFETCH(int, page);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, next);
    QFETCH(double, value);
    QFETCH(QString, hint);

    WindowFixture fixture(parameterFileFor(typicalSet(-2, 2)));
    QVERIFY(fixture.show());
    fixture.goToPage(page);
    NumberTextBox *box = fixture.field(controlNamed(field));
    QList<QObject *> alerts;
    AlertRecorder recorder(alerts);
    constexpr int shownMilliseconds = 1000;
    box->setRangeHintDuration(shownMilliseconds);
    QSignalSpy lostFocus(box, &NumberTextBox::focusLeft);
    fixture.type(controlNamed(field), typed);
    QTest::keyClick(box->lineEdit(), Qt::Key_Tab);

    QWidget *nextControl = fixture.window->control(controlNamed(next));
    QWidget *focusTarget = nextControl->focusProxy() ? nextControl->focusProxy() : nextControl;
    QTRY_COMPARE(QApplication::focusWidget(), focusTarget);
    QCOMPARE(box->value(), value);
    QCOMPARE(lostFocus.count(), 1);
    QCOMPARE(fixture.messages.texts, QStringList());

    RangeHint *note = RangeHint::of(fixture.window.get());
    if (hint.isEmpty()) {
        QVERIFY(!note || !note->isVisible());
        QCOMPARE(alerts, QList<QObject *>());
        return;
    }
    QVERIFY(note);
    QTRY_VERIFY(note->isVisible());
    QCOMPARE(note->text(), hint);
    // Screen readers take it for an alert, and hear it when it shows (Qt tells
    // them only while one listens).
    QCOMPARE(accessible(note)->role(), QAccessible::AlertMessage);
    QCOMPARE(accessible(note)->text(QAccessible::Name), hint);
    if (QAccessible::isActive())
        QCOMPARE(alerts, QList<QObject *>{note});
    // On the window, in its font, beside the field, and never over the focused control.
    QWidget *window = fixture.window.get();
    QCOMPARE(note->parentWidget(), window);
    QCOMPARE(note->font(), window->font());
    const QRect noteRect = note->geometry();
    QVERIFY(window->rect().contains(noteRect));
    const QRect fieldRect(box->mapTo(window, QPoint(0, 0)), box->size());
    QVERIFY(noteRect.intersects(fieldRect.adjusted(-8, -8, 8, 8)));
    QVERIFY(!noteRect.intersects(QRect(focusTarget->mapTo(window, QPoint(0, 0)), focusTarget->size())));
    QCOMPARE(QApplication::activeWindow(), fixture.window.get());
    QCOMPARE(QApplication::focusWidget(), focusTarget);
    QCOMPARE(box->lineEdit()->text(), generalText(value));

    // It goes by itself.
    QTRY_VERIFY_WITH_TIMEOUT(!note->isVisible(), shownMilliseconds + 3000);
    QCOMPARE(QApplication::focusWidget(), focusTarget);
    QCOMPARE(box->value(), value);
}

// Moving to another page takes the note about a field of the page left.
void tst_FieldHelp::hintGoesWithItsPage()
{
    WindowFixture fixture(parameterFileFor(typicalSet(0.15, 2)));
    QVERIFY(fixture.show());
    fixture.type(Control::BoreDepthNTB, QStringLiteral("150000"));
    // Left by Tab: a refusal on the way to Next would stop it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    fixture.click(Control::NextButton);
    RangeHint *note = RangeHint::of(fixture.window.get());
    QVERIFY(note);
    QTRY_COMPARE(fixture.window->pageNumber(), 2);
    QVERIFY(!note->isVisible());
    QCOMPARE(fixture.field(Control::BoreDepthNTB)->value(), 100.0);
}

void tst_FieldHelp::everyControlIsDescribed_data()
{
    QTest::addColumn<double>("mode");
    QTest::newRow("resistance") << 0.15;
    QTest::newRow("resistances from file") << -12.0;
    QTest::newRow("U-tubes") << -2.0;
    QTest::newRow("concentric") << -11.0;
}

void tst_FieldHelp::everyControlIsDescribed()
{
    QFETCH(double, mode);
    const ParameterSet set = typicalSet(mode, 2);
    WindowFixture fixture(parameterFileFor(set));
    QVERIFY(fixture.show());
    const QList<QByteArray> lines = fixture.fileLines();

    QAccessibleInterface *window = accessible(fixture.window.get());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("store.dat \u2014 Quorvanel"));

    for (const ButtonLayout &button : Buttons) {
        QAccessibleInterface *push = accessible(fixture.window->control(button.control));
        QCOMPARE(push->role(), QAccessible::Button);
        QCOMPARE(push->text(QAccessible::Name), QLatin1String(button.caption));
        QCOMPARE(QKeySequence::mnemonic(fixture.button(button.control)->text()).isEmpty(), false);
    }

    std::set<QString> pictureNames;
    for (int index = 0; index < FrameCount; ++index) {
        const FrameLayout &layout = frameLayout(index);
        QWidget *frame = fixture.window->control(layout.frame);
        QCOMPARE(accessible(frame)->role(), QAccessible::Grouping);
        QCOMPARE(accessible(frame)->text(QAccessible::Name), QLatin1String(layout.caption));

        for (int r = 0; r < layout.rowCount; ++r) {
            const Row &row = layout.rows[r];
            const QString name = QLatin1String(controlName(row.control));
            QWidget *control = fixture.window->control(row.control);
            QVERIFY2(control, qPrintable(name));

            if (row.kind == ControlKind::Picture) {
                auto *picture = qobject_cast<QLabel *>(control);
                if (picture->pixmap().isNull())
                    continue; // nothing to describe in this Mode
                QAccessibleInterface *shown = accessible(picture);
                const QString pictureName = shown->text(QAccessible::Name);
                QVERIFY2(!pictureName.isEmpty(), qPrintable(name));
                QVERIFY2(!shown->text(QAccessible::Description).isEmpty(), qPrintable(name));
                QVERIFY2(pictureNames.insert(pictureName).second, qPrintable(pictureName));
                continue;
            }

            const FieldInfo &info = fieldInfo(*row.key);
            QLabel *label = buddyOf(control);
            QVERIFY2(label, qPrintable(name));
            const QString caption = label->text();
            if (!name.contains(QLatin1String("Mode")))
                QCOMPARE(caption, QLatin1String(info.label));
            QCOMPARE(accessible(label)->role(), QAccessible::StaticText);

            const QString tip = control->toolTip();
            QVERIFY2(tip.startsWith(caption + QLatin1Char('\n')), qPrintable(tip));

            if (auto *box = qobject_cast<NumberTextBox *>(control)) {
                // What takes the focus is what a screen reader asks.
                QAccessibleInterface *edit = accessible(box->lineEdit());
                QCOMPARE(edit->role(), QAccessible::EditableText);
                QCOMPARE(edit->text(QAccessible::Name), caption);
                const QString description = edit->text(QAccessible::Description);
                const QString range = allowedIn(tip);
                QVERIFY2(!range.isEmpty() && description.endsWith(range), qPrintable(description));
                const QString unit = unitIn(tip);
                QVERIFY2(unit.isEmpty() == !description.startsWith(QLatin1String("Unit ")), qPrintable(description));
                QVERIFY2(description.startsWith(QStringLiteral("Unit ") + unit + QLatin1Char(',')) || unit.isEmpty(),
                         qPrintable(description));
                QCOMPARE(box->lineEdit()->toolTip(), tip);
                QCOMPARE(box->minimum(), info.min);
                QCOMPARE(box->maximum(), info.max);

                // Hovering over the line edit shows the field's tooltip.
                const QPoint inside = box->lineEdit()->rect().center();
                QHelpEvent hover(QEvent::ToolTip, inside, box->lineEdit()->mapToGlobal(inside));
                QApplication::sendEvent(box->lineEdit(), &hover);
                QCOMPARE(QToolTip::text(), tip);
                QToolTip::hideText();
            } else {
                // A combo box is named by its label, not by the item it shows, and
                // related to the label as Qt relates them on Linux.
                QAccessibleInterface *list = accessible(control);
                QCOMPARE(list->role(), QAccessible::ComboBox);
                QCOMPARE(list->text(QAccessible::Name), caption);
                QStringList labels;
                for (const auto &relation : list->relations(QAccessible::Label))
                    labels << relation.first->text(QAccessible::Name);
                // Qt adds the frame's title after the label.
                QVERIFY2(!labels.isEmpty() && labels.first() == caption, qPrintable(labels.join(u',')));
                QCOMPARE(list->text(QAccessible::Description), tip);
            }

            // The line named, counted from 1, holds this control's value in the file.
            const int layerLine = lineIn(tip, QStringLiteral("Written to line (\\d+) for layer 1"));
            const int line = lineIn(tip, QStringLiteral("Written to line (\\d+) of"));
            if (name.startsWith(QLatin1String("Layer"))) {
                QVERIFY2(layerLine >= 1 && layerLine <= lines.size(), qPrintable(tip));
                const std::vector<double> *column = name.startsWith(QLatin1String("LayerThermCond")) ? &set.LayerThermCond
                                                    : name.startsWith(QLatin1String("LayerHtCap"))   ? &set.LayerHtCap
                                                                                                     : &set.LayerThick;
                QCOMPARE(lines[layerLine - 1].trimmed(), valueLineText(column->front()).trimmed());
            } else if (line > 0) {
                QVERIFY2(line <= lines.size(), qPrintable(tip));
                QVERIFY2(lines[line - 1].endsWith("! " + parameterNameOf(name).toLatin1()),
                         qPrintable(name + QStringLiteral(": ") + QString::fromLatin1(lines[line - 1])));
            } else {
                // Said to go nowhere: no line of this layout holds it, or the
                // control is out of use in this Mode.
                QVERIFY2(tip.endsWith(QLatin1String("Not written to the parameter file")), qPrintable(tip));
                const int unusedFrame = layoutOf(mode) == Layout::Detailed ? SpecifiedBoreFrameIndex : BoreholeFrameIndex;
                if (control->isHidden() || index == unusedFrame)
                    continue;
                for (const QByteArray &each : lines)
                    QVERIFY2(!each.endsWith("! " + parameterNameOf(name).toLatin1()), qPrintable(name));
            }
        }
    }
}

// A field on a page not on view, as the user or a screen reader would find
// it: its text, its tooltip and its accessible name.
struct HiddenField
{
    QString text;
    QString toolTip;
    QString accessibleName;
};

HiddenField hiddenField(const WindowFixture &fixture)
{
    QLineEdit *edit = fixture.field(Control::NumSimYrNTB)->lineEdit();
    return {edit->text(), edit->toolTip(), edit->accessibleName()};
}

// Takes down, when the first key reaches a field, how the hidden field is then.
class FirstKeyWitness : public QObject
{
public:
    FirstKeyWitness(const WindowFixture &fixture, QObject *field) : m_fixture(fixture)
    {
        field->installEventFilter(this);
    }
    std::optional<HiddenField> seen;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && !seen)
            seen = hiddenField(m_fixture);
        return false;
    }

private:
    const WindowFixture &m_fixture;
};

void tst_FieldHelp::hiddenPagesFilledBeforeFirstUse_data()
{
    QTest::addColumn<QString>("first"); // what happens first: a key, a screen reader, the first paint
    QTest::newRow("key into a page-1 field") << QStringLiteral("key");
    QTest::newRow("screen reader turned on") << QStringLiteral("screen reader");
    QTest::newRow("first paint, nothing else") << QStringLiteral("paint");
    // As a shortcut or a script turns the page: no mouse or key reaches the window.
    QTest::newRow("page turned by the button alone") << QStringLiteral("page");
}

// The window's start leaves the other pages' fields and the help texts for
// after its first paint; nothing the user or a screen reader does may come
// before them. The range message of such a field still comes at load.
void tst_FieldHelp::hiddenPagesFilledBeforeFirstUse()
{
    QFETCH(QString, first);
    ParameterSet set = typicalSet(0.15, 2);
    set.NumSimYr = 150;
    WindowFixture fixture(parameterFileFor(set), QStringLiteral("store.dat"),
                          WindowFixture::Start::AsConstructed);
    const QStringList atLoad{QStringLiteral("Entered Value is Greater Than the Maximum Value!")};
    QCOMPARE(fixture.messages.texts, atLoad);
    // Else this test proves nothing: the constructor has left the field for later.
    QCOMPARE(hiddenField(fixture).text, QString());

    HiddenField found;
    if (first == QLatin1String("key")) {
        QLineEdit *edit = fixture.field(Control::BoreDepthNTB)->lineEdit();
        FirstKeyWitness witness(fixture, edit);
        QTest::keyClick(edit, Qt::Key_End);
        QVERIFY(witness.seen);
        found = *witness.seen;
    } else if (first == QLatin1String("screen reader")) {
        QAccessible::setActive(true);
        QAccessibleInterface *edit = accessible(fixture.field(Control::NumSimYrNTB)->lineEdit());
        QVERIFY(edit);
        const QString name = edit->text(QAccessible::Name);
        found = hiddenField(fixture);
        QAccessible::setActive(false);
        QCOMPARE(name, found.accessibleName);
    } else if (first == QLatin1String("page")) {
        // To page 3, where the field stands, before anything is painted.
        fixture.button(Control::NextButton)->click();
        fixture.button(Control::NextButton)->click();
        QVERIFY(fixture.field(Control::NumSimYrNTB)->isVisibleTo(fixture.window.get()));
        found = hiddenField(fixture);
    } else {
        QVERIFY(fixture.show());
        QTRY_VERIFY(!hiddenField(fixture).text.isEmpty());
        found = hiddenField(fixture);
    }
    QCOMPARE(found.text, QStringLiteral("100"));
    QVERIFY2(found.toolTip.startsWith(QStringLiteral("Number of Simulation Years\n")), qPrintable(found.toolTip));
    QCOMPARE(found.accessibleName, QStringLiteral("Number of Simulation Years"));
    // Filling it brought no second message.
    QCOMPARE(fixture.messages.texts, atLoad);
}

// A second refused value replaces the note about the first; it stays on the
// window as the window moves.
void tst_FieldHelp::oneNoteAtATime()
{
    WindowFixture fixture(parameterFileFor(typicalSet(0.15, 2)));
    QVERIFY(fixture.show());
    fixture.type(Control::BoreDepthNTB, QStringLiteral("150000"));
    QTest::keyClick(fixture.field(Control::BoreDepthNTB)->lineEdit(), Qt::Key_Tab);
    fixture.type(Control::HeaderDepthNTB, QStringLiteral("-3"));
    QTest::keyClick(fixture.field(Control::HeaderDepthNTB)->lineEdit(), Qt::Key_Tab);

    const auto notes = fixture.window->findChildren<RangeHint *>();
    QCOMPARE(notes.size(), 1);
    QVERIFY(notes.first()->isVisible());
    QCOMPARE(notes.first()->text(), QStringLiteral("Header Depth: 0 to 99999 m"));
    const QPoint within = notes.first()->pos();
    fixture.window->move(fixture.window->pos() + QPoint(40, 30));
    QTest::qWait(20);
    QCOMPARE(notes.first()->pos(), within);
    QCOMPARE(notes.first()->parentWidget(), fixture.window.get());
}

void tst_FieldHelp::helpTellsWhatFieldsTake_data()
{
    everyControlIsDescribed_data();
}

// For every field on every page: the unit its tooltip gives is the one drawn
// beside it, and the range it gives is what leaving the field accepts: both
// ends taken as allowed, just beyond them refused.
void tst_FieldHelp::helpTellsWhatFieldsTake()
{
    QFETCH(double, mode);
    WindowFixture fixture(parameterFileFor(typicalSet(mode, 2)));
    QVERIFY(fixture.show());
    QWidget *elsewhere = fixture.window->control(Control::BackButton);
    for (int page = 1; page <= 5; ++page) {
        fixture.goToPage(page);
        for (NumberTextBox *box : fixture.window->findChildren<NumberTextBox *>()) {
            if (!box->isVisible())
                continue;
            const QString name = box->objectName();
            const QString tip = box->lineEdit()->toolTip();
            QVERIFY2(unitIn(tip) == unitBeside(box), qPrintable(name + QStringLiteral(": ") + unitBeside(box)));
            const std::optional<Range> range = rangeOf(allowedIn(tip));
            QVERIFY2(range, qPrintable(name + QStringLiteral(": ") + tip));

            const double step = 0.001;
            const std::pair<double, bool> probes[] = {
                {range->lowOpen ? range->low + step : range->low, true},
                {range->highOpen ? range->high - step : range->high, true},
                {range->lowOpen ? range->low : range->low - step, false},
                {range->highOpen ? range->high : range->high + step, false},
            };
            for (const auto &[typed, taken] : probes) {
                const double before = box->value();
                box->lineEdit()->setFocus(Qt::MouseFocusReason);
                box->lineEdit()->setText(generalText(typed));
                elsewhere->setFocus(Qt::MouseFocusReason);
                QVERIFY2(qFuzzyCompare(1 + box->value(), 1 + (taken ? typed : before)),
                         qPrintable(QStringLiteral("%1 took %2 as %3").arg(name, generalText(typed), generalText(box->value()))));
            }
        }
    }
}

QTEST_MAIN(tst_FieldHelp)
#include "tst_fieldhelp.moc"
