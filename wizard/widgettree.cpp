#include "widgettree.h"

#include "fontfit.h"
#include "numbertextbox.h"
#include "picturepainter.h"
#include "selectcombo.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace Quorvanel {

namespace {

// The pictures are bitmaps under names without a suffix. Reading them as such
// spares probing them with every image plugin, which loads all the plugins.
QPixmap bitmap(const QString &path)
{
    QImageReader reader(path, "BMP");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// The window keeps the desktop's font and grows the layout to it instead. A
// combo box then makes its list only when it is first opened.
ScaledLayout scaledLayout(QWidget *window)
{
    const int comboIconWidth = window->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, window);
    const int editFrameWidth = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, window);
    const double scale = cachedLayoutScale(
        window->font(), textRooms(window->logicalDpiX(), window->logicalDpiY(), comboIconWidth, editFrameWidth),
        window->logicalDpiX(), window->logicalDpiY());
    return ScaledLayout(window, scale);
}

} // namespace

QPixmap picture(const QString &resource, const QWidget *widget, double layoutScale)
{
    // Each picture is made once: a list that picks the insulation again shows
    // the pixmap already made.
    const qreal scale = widget->logicalDpiX() / 96.0 * layoutScale;
    const qreal ratio = widget->devicePixelRatioF();
    const QString key = QStringLiteral("quorvanel:%1@%2x%3").arg(resource).arg(scale).arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    if (qFuzzyCompare(scale * ratio, 1.0)) {
        pixmap = bitmap(QLatin1String(":/") + resource);
    } else {
        pixmap = QPixmap::fromImage(paintPicture(resource, scale * ratio));
        pixmap.setDevicePixelRatio(ratio);
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

WidgetTree buildWidgetTree(QWidget *window, const QString &paramPath)
{
    // Which file the window edits, as two windows open side by side tell apart.
    window->setWindowTitle(QFileInfo(paramPath).fileName() + QStringLiteral(" \u2014 Quorvanel"));
    window->setWindowIcon(QIcon(bitmap(QStringLiteral(":/ID_ICON"))));

    WidgetTree tree;
    tree.layout = scaledLayout(window);
    const ScaledLayout &scaled = tree.layout;
    auto add = [&tree](QWidget *widget, Control control) {
        widget->setObjectName(QString::fromLatin1(controlName(control)));
        tree.controls[size_t(control)] = widget;
    };

    // The pages and buttons keep the size of the layout; where the screen is
    // too small for it, they scroll.
    auto *scroller = new QScrollArea(window);
    scroller->setObjectName(QStringLiteral("PageArea"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroller->setFocusPolicy(Qt::NoFocus);
    tree.pages = new QWidget;
    tree.pages->setObjectName(QStringLiteral("Pages"));
    tree.pages->setFixedSize(scaled.clientSize());
    auto *fill = new QVBoxLayout(window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scroller);

    for (const ButtonLayout &button : Buttons) {
        auto *push = new QPushButton(QString::fromLatin1(button.text), tree.pages);
        add(push, button.control);
        push->setAccessibleName(QString::fromLatin1(button.caption));
        push->setGeometry(scaled.buttonRect(button));
        push->setFocusPolicy(Qt::StrongFocus);
        // Enter presses the button that has the focus, as Space does; no
        // button is pressed by Enter from elsewhere.
        push->setAutoDefault(true);
    }

    for (int index = 0; index < FrameCount; ++index) {
        const FrameLayout &layout = frameLayout(index);
        auto *frame = new QGroupBox(QString::fromLatin1(layout.caption), tree.pages);
        add(frame, layout.frame);
        frame->setGeometry(scaled.frameRect());
        tree.frames[size_t(index)] = frame;
        QList<QWidget *> controls;

        for (int r = 0; r < layout.rowCount; ++r) {
            const Row &row = layout.rows[r];
            if (row.kind == ControlKind::Picture) {
                auto *box = new QLabel(frame);
                add(box, row.control);
                box->setAttribute(Qt::WA_TransparentForMouseEvents);
                box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                box->setGeometry(scaled.rect(index, {row.left, row.top, row.width, row.height}));
                if (row.picture)
                    box->setPixmap(picture(QString::fromLatin1(row.picture), box, scaled.scale()));
                continue;
            }

            const RowBoxes boxes = rowBoxes(layout, row);
            const FieldInfo &info = fieldInfo(*row.key);
            QWidget *control = nullptr;
            if (row.kind == ControlKind::Field) {
                auto *box = new NumberTextBox(frame);
                box->setTextMargin(scaled.y(FieldTextMarginTwips));
                box->setLimits(info.min, info.max, info.digits, info.start);
                control = box;
            } else {
                auto *list = new SelectCombo(frame);
                list->addItems(QString::fromLatin1(info.items).split(QLatin1Char('|')));
                control = list;
            }
            add(control, row.control);
            control->setGeometry(scaled.rect(index, boxes.control));
            controls.append(control);

            auto *caption = new QLabel(QString::fromLatin1(info.label), frame);
            add(caption, row.label);
            caption->setGeometry(scaled.rect(index, boxes.label));
            caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            caption->setAttribute(Qt::WA_TransparentForMouseEvents);
            caption->setBuddy(control);

            if (const char *unitText = unitOf(row)) {
                Q_ASSERT(row.unit != Control::None);
                auto *unit = new QLabel(QString::fromLatin1(unitText), frame);
                add(unit, row.unit);
                unit->setGeometry(scaled.unitRect(index, boxes.unit));
                unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                unit->setAttribute(Qt::WA_TransparentForMouseEvents);
            }
        }
        // Some captions run on under the control they name: the controls lie on top.
        for (QWidget *control : std::as_const(controls))
            control->raise();
    }

    scroller->setWidget(tree.pages);
    window->resize(scaled.clientSize());
    return tree;
}

} // namespace Quorvanel
