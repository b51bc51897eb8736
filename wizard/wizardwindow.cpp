#include "wizardwindow.h"

#include "errorreport.h"
#include "messages.h"
#include "layouttable.h"
#include "moderules.h"
#include "notespanel.h"
#include "numbertextbox.h"
#include "runtimeerror.h"
#include "selectcombo.h"
#include "twips.h"
#include "widgettree.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGroupBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QSettings>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <utility>

namespace Quorvanel {

namespace {

constexpr Control InsulationControls[] = {
    Control::InsFracLabel, Control::InsFracNTB, Control::InsThickLabel, Control::InsThickNTB,
    Control::InsThickUnit, Control::InsThermCondLabel, Control::InsThermCondNTB,
    Control::InsThermCondUnit,
};

struct GeometryKey
{
    const char *key;
    double defaultTwips;
};
const GeometryKey GeometryKeys[] = {
    {"MainLeft", DefaultGeometryTwips[0]},
    {"MainTop", DefaultGeometryTwips[1]},
    {"MainWidth", DefaultGeometryTwips[2]},
    {"MainHeight", DefaultGeometryTwips[3]},
};
constexpr double MostTwips = 1.0e7;
// Time for the window manager to frame a window just shown.
constexpr int FrameSettleMilliseconds = 100;

// Screen readers take the main window for a frame, not for a filler pane.
QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(WizardWindow::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

// Per user, under the application's name, in the group "Settings".
const char *const SettingsApplication = "Quorvanel";
const char *const SettingsGroup = "Settings";

} // namespace

WizardWindow::WizardWindow(EditSession &session, QWidget *parent)
    : QWidget(parent), m_session(session), m_params(session.params())
{
    static const bool accessibleWindow = [] {
        QAccessible::installFactory(windowAccessible);
        return true;
    }();
    Q_UNUSED(accessibleWindow);
    setObjectName(QStringLiteral("frmQuorvanel"));

    m_page = 1;
    buildControls();
    // Start-up leaves the focus on the first button.
    control(Control::BackButton)->setFocus();
    loadGeometry();

    m_frames[StorageVolumeFrameIndex]->setVisible(true);
    for (int index : {BoreholeFrameIndex, SpecifiedBoreFrameIndex, ThermalFrameIndex,
                      GroundLayerFrameIndex, InputFrameIndex})
        m_frames[index]->setVisible(false);

    if (!m_session.readAll()) {
        m_complete = true;
        return;
    }
    m_readValues = m_params;
    // A screen reader already listening asks at once: then nothing waits.
    m_holding = !QAccessible::isActive();
    showValues();
    m_holding = false;
    if (QAccessible::isActive()) {
        ensureComplete();
    } else {
        m_accessibilityWatch = std::make_unique<AccessibilityWatch>(this);
        qApp->installEventFilter(this);
    }
    startNotes();
    tellMissingValues();
}

struct WizardWindow::AccessibilityWatch : QAccessible::ActivationObserver
{
    explicit AccessibilityWatch(WizardWindow *window) : window(window)
    {
        QAccessible::installActivationObserver(this);
    }
    ~AccessibilityWatch() override { QAccessible::removeActivationObserver(this); }
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            window->ensureComplete();
    }
    WizardWindow *window;
};

void WizardWindow::ensureComplete()
{
    if (m_complete || m_completing)
        return;
    m_completing = true;
    for (const HeldValue &held : std::exchange(m_heldValues, {}))
        field(held.field)->setValue(held.value);
    describeControls();
    m_completing = false;
    m_complete = true;
    qApp->removeEventFilter(this);
    // Not from within the observer's own call: later, on the window's thread.
    if (m_accessibilityWatch)
        QTimer::singleShot(0, this, [this] { m_accessibilityWatch.reset(); });
}

// Whatever a user can do first comes after the window is complete: the
// window watches the application's events until then.
void WizardWindow::completeBeforeUse(const QEvent *event)
{
    if (m_complete)
        return;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::DragEnter:
        ensureComplete();
        break;
    default:
        break;
    }
}

// ~QWidget closes the window and deletes the controls after this class's part
// is gone: the focus moving then, or a field's text changing as it is left,
// must not call into it.
WizardWindow::~WizardWindow()
{
    qApp->removeEventFilter(this);
    m_accessibilityWatch.reset();
    disconnect(qApp, nullptr, this, nullptr);
    for (QWidget *widget : m_controls) {
        if (!widget)
            continue;
        disconnect(widget, nullptr, this, nullptr);
        if (auto *box = qobject_cast<NumberTextBox *>(widget))
            disconnect(box->lineEdit(), nullptr, this, nullptr);
    }
}

void WizardWindow::tellMissingValues()
{
    // Values that no file gave have nothing to tell about.
    if (!m_session.opened().paramFolder)
        return;
    const QList<Param> missing = missingParams(m_session.opened().lineCount, m_params.Mode);
    if (missing.isEmpty())
        return;
    QStringList names;
    for (const Param param : missing)
        names.append(QString::fromLatin1(paramInfo(param).name));
    Messages::show(this,
                   QStringLiteral("The parameter file %1 ends at line %2, so it lacks %3 of the "
                                  "window's values: %4. Their fields show 0, and Complete writes "
                                  "only the lines that the file has.")
                       .arg(shownPath(m_session.paramPath()))
                       .arg(m_session.opened().lineCount)
                       .arg(missing.size())
                       .arg(names.join(QStringLiteral(", "))),
                   QMessageBox::Information);
}

void WizardWindow::describeControls()
{
    const double mode = m_params.Mode;
    for (int index = 0; index < FrameCount; ++index) {
        const FrameLayout &layout = frameLayout(index);
        for (int r = 0; r < layout.rowCount; ++r) {
            const Row &row = layout.rows[r];
            if (row.kind == ControlKind::Picture)
                continue;
            const char *unit = unitOf(row, kindOf(mode));
            const QString caption = captionOf(row.control);
            const QString tip = FieldHelp::toolTip(caption, row, unit, mode);
            control(row.control)->setToolTip(tip);
            if (NumberTextBox *box = field(row.control)) {
                const Interval accepted = FieldHelp::acceptedRange(row, mode);
                box->setRangeHint(FieldHelp::hint(caption, accepted, unit));
                // The Mode field takes only what keeps the file's kind, an
                // integer only what the file's integer holds.
                if (accepted != fieldInfo(*row.key).limits())
                    box->setAccepts([accepted](double value) { return accepted.contains(value); });
                // Screen readers ask the line edit, which takes the focus.
                for (QWidget *widget : {static_cast<QWidget *>(box), static_cast<QWidget *>(box->lineEdit())}) {
                    widget->setToolTip(tip);
                    widget->setAccessibleName(caption);
                    widget->setAccessibleDescription(FieldHelp::accessibleDescription(accepted, unit));
                }
            } else {
                // Named by its label, not by the item it shows.
                control(row.control)->setAccessibleName(caption);
            }
        }
    }
}

NumberTextBox *WizardWindow::field(Control which) const
{
    return qobject_cast<NumberTextBox *>(control(which));
}

SelectCombo *WizardWindow::combo(Control which) const
{
    return qobject_cast<SelectCombo *>(control(which));
}

QLabel *WizardWindow::label(Control which) const
{
    return qobject_cast<QLabel *>(control(which));
}

void WizardWindow::buildControls()
{
    const WidgetTree tree = buildWidgetTree(this, m_session.paramPath());
    m_controls = tree.controls;
    m_layout = tree.layout;
    m_pages = tree.pages;
    // The pages cover the window: their paint is the window's first.
    m_pages->installEventFilter(this);
    std::copy(tree.frames.begin(), tree.frames.end(), std::begin(m_frames));
    // An access key presses a button without moving the focus: the button
    // takes it first, so that the field left takes what was typed into it
    // before the button acts, as with a click.
    for (const ButtonLayout &button : Buttons) {
        auto *push = qobject_cast<QPushButton *>(control(button.control));
        connect(push, &QPushButton::clicked, push, [push] {
            if (!push->hasFocus())
                push->setFocus(Qt::ShortcutFocusReason);
        });
    }
    for (int index = 0; index < FrameCount; ++index) {
        const FrameLayout &layout = frameLayout(index);
        for (int r = 0; r < layout.rowCount; ++r) {
            const Row &row = layout.rows[r];
            if (row.kind == ControlKind::Picture && row.picture)
                describePicture(row.control, QString::fromLatin1(row.picture));
            if (NumberTextBox *box = row.kind == ControlKind::Field ? field(row.control) : nullptr)
                connect(box, &NumberTextBox::refused, this, [this, box] { m_refused = box; });
        }
    }

    connect(qobject_cast<QPushButton *>(control(Control::BackButton)),
            &QPushButton::clicked, this, &WizardWindow::onBackClicked);
    connect(qobject_cast<QPushButton *>(control(Control::NextButton)),
            &QPushButton::clicked, this, &WizardWindow::onNextClicked);
    connect(qobject_cast<QPushButton *>(control(Control::CompleteButton)),
            &QPushButton::clicked, this, &WizardWindow::onCompleteClicked);
    connect(qobject_cast<QPushButton *>(control(Control::CancelButton)),
            &QPushButton::clicked, this, &WizardWindow::onCancelClicked);
    connect(combo(Control::InsulIndCB), &SelectCombo::chosen,
            this, &WizardWindow::onInsulationChosen);
    connectLayerEditor();
    connect(qApp, &QApplication::focusChanged, this, &WizardWindow::focusMoved);
}

// The controls that Tab walks on the page on view: from top to bottom, left
// to right within a row, then the buttons from left to right.
QList<QWidget *> WizardWindow::focusChain() const
{
    struct Stop
    {
        QPoint at;
        QWidget *widget;
    };
    std::vector<Stop> stops;
    for (int index = 0; index < FrameCount; ++index) {
        if (!m_frames[index]->isVisible())
            continue;
        const FrameLayout &layout = frameLayout(index);
        for (int r = 0; r < layout.rowCount; ++r) {
            QWidget *each = control(layout.rows[r].control);
            // A field takes the focus in its line edit.
            QWidget *taker = each->focusProxy() ? each->focusProxy() : each;
            if (layout.rows[r].kind != ControlKind::Picture && each->isVisible() && taker->isEnabled())
                stops.push_back({each->geometry().topLeft(), taker});
        }
    }
    std::stable_sort(stops.begin(), stops.end(), [](const Stop &a, const Stop &b) {
        return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
    });
    QList<QWidget *> chain;
    for (const Stop &stop : stops)
        chain.append(stop.widget);
    std::vector<ButtonLayout> buttons(std::begin(Buttons), std::end(Buttons));
    std::sort(buttons.begin(), buttons.end(),
              [](const ButtonLayout &a, const ButtonLayout &b) { return a.left < b.left; });
    for (const ButtonLayout &button : buttons) {
        if (control(button.control)->isEnabled())
            chain.append(control(button.control));
    }
    // Tab goes on from the buttons into the open notes panel.
    if (m_panel && m_panel->isVisible())
        chain.append(static_cast<QWidget *>(m_panel->noteList()));
    return chain;
}

// Tab and Backtab follow the page as it is laid out.
bool WizardWindow::focusNextPrevChild(bool next)
{
    const QList<QWidget *> chain = focusChain();
    if (chain.isEmpty())
        return false;
    const int count = int(chain.size());
    const int current = int(chain.indexOf(QApplication::focusWidget()));
    // From outside the chain, Tab starts at its first control and Backtab at its last.
    const int at = current < 0 ? (next ? 0 : count - 1) : (current + (next ? 1 : count - 1)) % count;
    chain[at]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void WizardWindow::loadPicture(Control pictureBox, const QString &resource)
{
    QLabel *box = label(pictureBox);
    box->setPixmap(picture(resource, box, m_layout.scale()));
    describePicture(pictureBox, resource);
}

void WizardWindow::describePicture(Control pictureBox, const QString &resource)
{
    QLabel *box = label(pictureBox);
    if (const FieldHelp::PictureText *text = FieldHelp::pictureText(resource)) {
        box->setAccessibleName(QString::fromLatin1(text->name));
        box->setAccessibleDescription(QString::fromLatin1(text->description));
    }
}

QString WizardWindow::captionOf(Control which) const
{
    const Row *row = rowOf(which);
    if (row && row->label != Control::None)
        return label(row->label)->text();
    return QString::fromLatin1(controlName(which));
}

void WizardWindow::showPageOf(Control which)
{
    static constexpr int PageOfFrame[FrameCount] = {1, 2, 2, 3, 4, 5};
    QWidget *frame = control(which)->parentWidget();
    for (int index = 0; index < FrameCount; ++index) {
        if (m_frames[index] == frame && m_page != PageOfFrame[index]) {
            m_page = PageOfFrame[index];
            showPage();
            control(Control::BackButton)->setEnabled(m_page != 1);
            control(Control::NextButton)->setEnabled(m_page != 5);
        }
    }
}

void WizardWindow::showPage()
{
    // However the page was reached, its fields show their values.
    ensureComplete();
    const bool detailed = layoutOf(m_params.Mode) == Layout::Detailed;
    int shown = StorageVolumeFrameIndex;
    switch (m_page) {
    case 1: shown = StorageVolumeFrameIndex; break;
    case 2: shown = detailed ? BoreholeFrameIndex : SpecifiedBoreFrameIndex; break;
    case 3: shown = ThermalFrameIndex; break;
    case 4: shown = GroundLayerFrameIndex; break;
    default: shown = InputFrameIndex; break;
    }
    m_frames[shown]->setVisible(true);
    for (int index = 0; index < FrameCount; ++index) {
        if (index != shown)
            m_frames[index]->setVisible(false);
    }
}

void WizardWindow::focusMoved(QWidget *old, QWidget *now)
{
    Q_UNUSED(old);
    const bool button = now == control(Control::BackButton) || now == control(Control::NextButton)
        || now == control(Control::CompleteButton) || now == control(Control::CancelButton);
    m_refusedForButton = button ? m_refused : nullptr;
    m_refused = nullptr;
}

bool WizardWindow::refusedOnTheWay()
{
    NumberTextBox *refused = m_refusedForButton;
    m_refusedForButton = nullptr;
    if (!refused)
        return false;
    refused->lineEdit()->setFocus(Qt::OtherFocusReason);
    return true;
}

void WizardWindow::onNextClicked()
{
    if (refusedOnTheWay())
        return;
    if (m_page != 5) {
        ++m_page;
        showPage();
    }
    control(Control::NextButton)->setEnabled(m_page != 5);
    control(Control::BackButton)->setEnabled(true);
}

void WizardWindow::onBackClicked()
{
    if (refusedOnTheWay())
        return;
    if (m_page != 1) {
        --m_page;
        showPage();
    }
    control(Control::BackButton)->setEnabled(m_page != 1);
    control(Control::NextButton)->setEnabled(true);
}

void WizardWindow::onCompleteClicked()
{
    if (refusedOnTheWay())
        return;
    if (collectValues() && writeBack(m_params))
        close();
}

void WizardWindow::onCancelClicked()
{
    if (writeBack(m_readValues))
        close();
}

bool WizardWindow::writeBack(const ParameterSet &values)
{
    enum Choice { WriteMine, KeepTheirs, BackToWindow };
    try {
        const DiskCheck check = m_session.checkOnDisk();
        if (check.changed) {
            const int choice = Messages::choose(
                this,
                QStringLiteral("The parameter file %1 was changed on disk since the window opened.")
                    .arg(shownPath(m_session.paramPath())),
                QStringLiteral("Write my values: the other change is lost; the backup file %1 keeps "
                               "the file as it was read at start.\n"
                               "Keep the file: the window closes and the file stays as it is now; "
                               "the backup stays.\n"
                               "Back to the window: nothing is written.")
                    .arg(shownPath(m_session.backupPath())),
                {QStringLiteral("Write my values"), QStringLiteral("Keep the file"),
                 QStringLiteral("Back to the window")},
                BackToWindow);
            if (choice == KeepTheirs) {
                m_exitCode = 0;
                return true;
            }
            if (choice != WriteMine)
                return false;
        }
        m_session.writeBack(values, check);
        m_exitCode = 0;
        return true;
    } catch (const AfterWriteError &error) {
        // Written: only the backup is left to see to, which the message names.
        showRuntimeError(this, error);
        m_exitCode = error.number();
        return true;
    } catch (const RuntimeError &error) {
        {
            const Messages::Context context(
                QStringLiteral("Your values are still in the window: put right what the message "
                               "names and press the button again, or close the window."));
            showRuntimeError(this, error);
        }
        m_exitCode = error.number();
        emit programFailed(error.number());
        return false;
    }
}

void WizardWindow::onInsulationChosen()
{
    const int index = combo(Control::InsulIndCB)->currentIndex();
    QWidget *picture = control(Control::PictureIns);
    const bool shown = index != 0;
    picture->setVisible(shown);
    if (shown)
        loadPicture(Control::PictureIns, index == 1 ? QStringLiteral("ID_INS1") : QStringLiteral("ID_INS2"));
    for (Control each : InsulationControls)
        control(each)->setVisible(shown);
}

// The user's settings in the process's default format: the registry on
// Windows, unless a test has chosen files.
QSettings WizardWindow::userSettings()
{
    return QSettings(QSettings::defaultFormat(), QSettings::UserScope,
                     QString::fromLatin1(SettingsApplication), QString::fromLatin1(SettingsApplication));
}

void WizardWindow::loadGeometry()
{
    QSettings settings = userSettings();
    settings.beginGroup(QLatin1String(SettingsGroup));
    double twips[4];
    for (int i = 0; i < 4; ++i) {
        const GeometryKey &entry = GeometryKeys[i];
        const QString text = settings.value(QLatin1String(entry.key), QString()).toString();
        bool ok = false;
        const float value = text.trimmed().toFloat(&ok);
        // Far beyond any screen, yet well inside int once in pixels.
        twips[i] = ok && qIsFinite(value) ? qBound(-MostTwips, double(value), MostTwips)
                                          : entry.defaultTwips;
        // A window has a size; none stored is the default.
        if (i >= 2 && twips[i] <= 0)
            twips[i] = entry.defaultTwips;
    }
    // The client area, both ways, at the layout's scale, so that the same
    // window is stored as the same twips whatever the font. A frame that the
    // window manager adds is not known before the window is shown, nor is
    // where it puts it.
    const QSize content = m_layout.clientSize();
    const QRect stored(m_layout.x(twips[0]), m_layout.y(twips[1]),
                       twips[2] > 0 ? m_layout.x(twips[2]) : content.width(),
                       twips[3] > 0 ? m_layout.y(twips[3]) : content.height());
    QRect placed = stored;
    QSize least = content;

    // A window that no screen can show opens within the nearest one.
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
        QScreen *nearest = screens.first();
        qint64 best = -1;
        for (QScreen *screen : screens) {
            const QPoint d = screen->availableGeometry().center() - stored.center();
            qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
            if (screen->availableGeometry().intersects(stored))
                distance = 0;
            if (best < 0 || distance < best) {
                best = distance;
                nearest = screen;
            }
        }
        const QRect area = nearest->availableGeometry();
        // Never smaller than the pages, unless the screen is: then they scroll.
        least = least.boundedTo(area.size());
        placed.setSize(placed.size().expandedTo(least).boundedTo(area.size()));
        placed.moveLeft(qBound(area.left(), placed.left(), area.right() + 1 - placed.width()));
        placed.moveTop(qBound(area.top(), placed.top(), area.bottom() + 1 - placed.height()));
    } else {
        placed.setSize(placed.size().expandedTo(least));
    }

    setMinimumSize(least);
    m_restoredGeometry = placed;
    m_restoredUnchanged = placed == stored;
    std::copy(std::begin(twips), std::end(twips), std::begin(m_restoredTwips));
    setGeometry(placed);
}

void WizardWindow::storeGeometry()
{
    if (isMinimized())
        return;
    const QRect geometry = this->geometry();
    double twips[4] = {m_layout.twipsX(geometry.left()), m_layout.twipsY(geometry.top()),
                       m_layout.twipsX(geometry.width()), m_layout.twipsY(geometry.height())};
    // Unmoved and unsized, the window keeps the twips it was given, so they
    // do not drift by the rounding to whole pixels.
    if (geometry == m_restoredGeometry && m_restoredUnchanged)
        std::copy(std::begin(m_restoredTwips), std::end(m_restoredTwips), std::begin(twips));
    QSettings settings = userSettings();
    settings.beginGroup(QLatin1String(SettingsGroup));
    for (int i = 0; i < 4; ++i) {
        // A default size stands as the size it gave.
        const double value = twips[i] > 0 || i < 2 ? twips[i]
                                                   : (i == 2 ? m_layout.twipsX(geometry.width())
                                                             : m_layout.twipsY(geometry.height()));
        settings.setValue(QLatin1String(GeometryKeys[i].key), QString::number(double(float(value)), 'g', 7));
    }
}

void WizardWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame is known only once the window manager has put it around the
    // window, shortly after it is shown.
    if (!event->spontaneous())
        QTimer::singleShot(FrameSettleMilliseconds, this, &WizardWindow::keepFrameOnScreen);
}

void WizardWindow::keepFrameOnScreen()
{
    if (isMaximized() || isFullScreen() || isMinimized() || !screen())
        return;
    const QRect area = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    if (area.contains(frame))
        return;
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QRect room = area.marginsRemoved(margins);
    QRect placed = client;
    placed.setSize(client.size().boundedTo(room.size()));
    placed.moveLeft(qBound(room.left(), placed.left(), room.right() + 1 - placed.width()));
    placed.moveTop(qBound(room.top(), placed.top(), room.bottom() + 1 - placed.height()));
    setMinimumSize(minimumSize().boundedTo(placed.size()));
    setGeometry(placed);
}

void WizardWindow::closeEvent(QCloseEvent *event)
{
    storeGeometry();
    // The window is the editing session: once it is gone another editor may start.
    emit editingEnded();
    QWidget::closeEvent(event);
}

} // namespace Quorvanel
