#include "wizardwindow.h"

#include "errorreport.h"
#include "fontfit.h"
#include "layouttable.h"
#include "moderules.h"
#include "numbertextbox.h"
#include "runtimeerror.h"
#include "selectcombo.h"
#include "twips.h"
#include "twipsbox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGroupBox>
#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>

#include <algorithm>
#include <iterator>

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
    {"MainLeft", 1000}, {"MainTop", 1000}, {"MainWidth", 6500}, {"MainHeight", 6500},
};
constexpr double MostTwips = 1.0e7;

// The pictures are bitmaps under names without a suffix. Reading them as such
// spares probing them with every image plugin, which loads all the plugins.
QPixmap bitmap(const QString &path)
{
    QImageReader reader(path, "BMP");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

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
    setWindowTitle(QStringLiteral("Quorvanel"));
    setWindowIcon(QIcon(bitmap(QStringLiteral(":/ID_ICON"))));

    m_page = 1;
    fitFont();
    buildControls();
    setUpFocusOrder();
    loadGeometry();

    m_frames[StorageVolumeFrameIndex]->setVisible(true);
    for (int index : {BoreholeFrameIndex, SpecifiedBoreFrameIndex, ThermalFrameIndex,
                      GroundLayerFrameIndex, InputFrameIndex})
        m_frames[index]->setVisible(false);

    showValues();
    describeControls();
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
            const FieldInfo &info = fieldInfo(*row.key);
            const char *unit = unitOf(row);
            const QString caption = captionOf(row.control);
            const QString tip = FieldHelp::toolTip(caption, row, unit, mode);
            control(row.control)->setToolTip(tip);
            if (NumberTextBox *box = field(row.control)) {
                box->setRangeHint(FieldHelp::hint(caption, info, unit));
                // Screen readers ask the line edit, which takes the focus.
                for (QWidget *widget : {static_cast<QWidget *>(box), static_cast<QWidget *>(box->lineEdit())}) {
                    widget->setToolTip(tip);
                    widget->setAccessibleName(caption);
                    widget->setAccessibleDescription(FieldHelp::accessibleDescription(info, unit));
                }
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
    auto add = [this](QWidget *widget, Control control) {
        widget->setObjectName(QString::fromLatin1(controlName(control)));
        m_controls[size_t(control)] = widget;
    };

    // The buttons first: the focus chain starts with them.
    for (const ButtonLayout &button : Buttons) {
        auto *push = new QPushButton(QString::fromLatin1(button.caption), this);
        add(push, button.control);
        push->setGeometry(twipsRect(this, button.left, ButtonTop, ButtonWidth, ButtonHeight));
        push->setFocusPolicy(Qt::StrongFocus);
        push->setAutoDefault(false);
    }

    for (int index = 0; index < FrameCount; ++index) {
        const FrameLayout &layout = frameLayout(index);
        auto *frame = new QGroupBox(QString::fromLatin1(layout.caption), this);
        add(frame, layout.frame);
        frame->setGeometry(twipsRect(this, FrameLeft, FrameTop, FrameWidth, FrameHeight));
        m_frames[index] = frame;
        QList<QWidget *> controls;

        for (int r = 0; r < layout.rowCount; ++r) {
            const Row &row = layout.rows[r];
            if (row.kind == ControlKind::Picture) {
                auto *picture = new QLabel(frame);
                add(picture, row.control);
                picture->setAttribute(Qt::WA_TransparentForMouseEvents);
                picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                picture->setGeometry(twipsRect(frame, row.left, row.top, row.width, row.height));
                if (row.picture)
                    loadPicture(row.control, QString::fromLatin1(row.picture));
                continue;
            }

            const RowBoxes boxes = rowBoxes(layout, row);
            const FieldInfo &info = fieldInfo(*row.key);
            QWidget *control = nullptr;
            if (row.kind == ControlKind::Field) {
                auto *box = new NumberTextBox(frame);
                box->setLimits(info.min, info.max, info.digits, info.start);
                control = box;
            } else {
                auto *list = new SelectCombo(frame);
                list->addItems(QString::fromLatin1(info.items).split(QLatin1Char('|')));
                control = list;
            }
            add(control, row.control);
            control->setGeometry(twipsRect(frame, boxes.control));
            controls.append(control);

            auto *caption = new QLabel(QString::fromLatin1(info.label), frame);
            add(caption, row.label);
            caption->setGeometry(twipsRect(frame, boxes.label));
            caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            caption->setAttribute(Qt::WA_TransparentForMouseEvents);
            caption->setBuddy(control);

            if (const char *unitText = unitOf(row)) {
                Q_ASSERT(row.unit != Control::None);
                auto *unit = new QLabel(QString::fromLatin1(unitText), frame);
                add(unit, row.unit);
                unit->setGeometry(twipsRect(frame, boxes.unit));
                unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                unit->setAttribute(Qt::WA_TransparentForMouseEvents);
            }
        }
        // Some captions run on under the control they name: the controls lie on top.
        for (QWidget *control : std::as_const(controls))
            control->raise();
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

    resize(twipsToPixelsX(ClientWidth, this), twipsToPixelsY(ClientHeight, this));
}

// The largest font up to the platform's own at which every caption fits. Set
// before any control exists, so that each is polished once with it, and a
// combo box makes its list only when it is first opened.
void WizardWindow::fitFont()
{
    const int comboIconWidth = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const std::optional<qreal> size = cachedFittedPointSize(
        QWidget::font(), textRooms(logicalDpiX(), logicalDpiY(), comboIconWidth), logicalDpiX(),
        logicalDpiY());
    if (!size)
        return;
    QFont font = QWidget::font();
    font.setPointSizeF(*size);
    setFont(font);
}

void WizardWindow::setUpFocusOrder()
{
    QList<QWidget *> order;
    for (Control button : {Control::BackButton, Control::NextButton, Control::CompleteButton})
        order.append(control(button));
    for (int index = 0; index < FrameCount; ++index) {
        const FrameLayout &layout = frameLayout(index);
        if (layout.focusOrder) {
            for (int i = 0; i < layout.focusCount; ++i)
                order.append(control(layout.focusOrder[i]));
            continue;
        }
        for (int r = 0; r < layout.rowCount; ++r) {
            if (layout.rows[r].kind != ControlKind::Picture)
                order.append(control(layout.rows[r].control));
        }
    }
    order.append(control(Control::CancelButton));
    // Tab order works on what takes the focus: a field's line edit.
    for (QWidget *&widget : order) {
        if (widget->focusProxy())
            widget = widget->focusProxy();
    }
    m_focusOrder = order;
    order.first()->setFocus();
}

// Tab and Backtab follow the window's own order over the visible page.
bool WizardWindow::focusNextPrevChild(bool next)
{
    const int count = int(m_focusOrder.size());
    const int current = int(m_focusOrder.indexOf(QApplication::focusWidget()));
    // From outside the order, Tab starts at its first control and Backtab at its last.
    const int start = current >= 0 ? current : (next ? count - 1 : 0);
    for (int step = 1; step <= count; ++step) {
        const int at = (start + (next ? step : count - step)) % count;
        QWidget *candidate = m_focusOrder[at];
        if (candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void WizardWindow::loadPicture(Control pictureBox, const QString &resource)
{
    QPixmap pixmap = bitmap(QLatin1String(":/") + resource);
    // Pictures are drawn for 96 dots per inch, like the twips of the layout.
    const qreal scale = logicalDpiX() / 96.0;
    if (!pixmap.isNull() && !qFuzzyCompare(scale, 1.0))
        pixmap = pixmap.scaled(pixmap.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QLabel *box = label(pictureBox);
    box->setPixmap(pixmap);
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
    if (shown == StorageVolumeFrameIndex)
        loadPicture(Control::Picture1, QStringLiteral("ID_STORVOL"));
    for (int index = 0; index < FrameCount; ++index) {
        if (index != shown)
            m_frames[index]->setVisible(false);
    }
}

void WizardWindow::onNextClicked()
{
    if (m_page != 5) {
        ++m_page;
        showPage();
    }
    control(Control::NextButton)->setEnabled(m_page != 5);
    control(Control::BackButton)->setEnabled(true);
}

void WizardWindow::onBackClicked()
{
    if (m_page != 1) {
        --m_page;
        showPage();
    }
    control(Control::BackButton)->setEnabled(m_page != 1);
    control(Control::NextButton)->setEnabled(true);
}

void WizardWindow::onCompleteClicked()
{
    if (collectValues() && writeBack())
        close();
}

void WizardWindow::onCancelClicked()
{
    if (writeBack())
        close();
}

bool WizardWindow::writeBack()
{
    try {
        m_session.writeBack();
        return true;
    } catch (const RuntimeError &error) {
        showRuntimeError(this, error);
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

namespace {

// The user's settings in the process's default format: the registry on
// Windows, unless a test has chosen files.
QSettings userSettings()
{
    return QSettings(QSettings::defaultFormat(), QSettings::UserScope,
                     QString::fromLatin1(SettingsApplication), QString::fromLatin1(SettingsApplication));
}

} // namespace

void WizardWindow::loadGeometry()
{
    QSettings settings = userSettings();
    settings.beginGroup(QLatin1String(SettingsGroup));
    double twips[4];
    for (int i = 0; i < 4; ++i) {
        const GeometryKey &entry = GeometryKeys[i];
        const QString text = settings.value(QLatin1String(entry.key),
                                            QString::number(entry.defaultTwips)).toString();
        bool ok = false;
        const float value = text.trimmed().toFloat(&ok);
        // Far beyond any screen, yet well inside int once in pixels.
        twips[i] = ok && qIsFinite(value) ? qBound(-MostTwips, double(value), MostTwips)
                                          : entry.defaultTwips;
        // A window has a size; none stored is the default.
        if (i >= 2 && twips[i] <= 0)
            twips[i] = entry.defaultTwips;
    }
    // The client area, both ways: a frame that the window manager adds is
    // not known before the window is shown, nor is where it puts it.
    const QRect stored(twipsToPixelsX(int(twips[0]), this), twipsToPixelsY(int(twips[1]), this),
                       twipsToPixelsX(int(twips[2]), this), twipsToPixelsY(int(twips[3]), this));
    QRect placed = stored;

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
        placed.setSize(placed.size().boundedTo(area.size()));
        placed.moveLeft(qBound(area.left(), placed.left(), area.right() + 1 - placed.width()));
        placed.moveTop(qBound(area.top(), placed.top(), area.bottom() + 1 - placed.height()));
    }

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
    double twips[4] = {pixelsToTwipsX(geometry.left(), this), pixelsToTwipsY(geometry.top(), this),
                       pixelsToTwipsX(geometry.width(), this), pixelsToTwipsY(geometry.height(), this)};
    // Unmoved and unsized, the window keeps the twips it was given, so they
    // do not drift by the rounding to whole pixels.
    if (geometry == m_restoredGeometry && m_restoredUnchanged)
        std::copy(std::begin(m_restoredTwips), std::end(m_restoredTwips), std::begin(twips));
    QSettings settings = userSettings();
    settings.beginGroup(QLatin1String(SettingsGroup));
    for (int i = 0; i < 4; ++i)
        settings.setValue(QLatin1String(GeometryKeys[i].key),
                          QString::number(double(float(twips[i])), 'g', 7));
}

void WizardWindow::closeEvent(QCloseEvent *event)
{
    storeGeometry();
    // The window is the editing session: once it is gone another editor may start.
    emit editingEnded();
    QWidget::closeEvent(event);
}

} // namespace Quorvanel
