#include "widgettree.h"

#include "fontfit.h"
#include "numbertextbox.h"
#include "selectcombo.h"
#include "twips.h"
#include "twipsbox.h"

#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyle>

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

// The largest font up to the platform's own at which every caption fits. A
// combo box then makes its list only when it is first opened.
void fitFont(QWidget *window)
{
    const int comboIconWidth = window->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, window);
    const std::optional<qreal> size = cachedFittedPointSize(
        window->font(), textRooms(window->logicalDpiX(), window->logicalDpiY(), comboIconWidth),
        window->logicalDpiX(), window->logicalDpiY());
    if (!size)
        return;
    QFont font = window->font();
    font.setPointSizeF(*size);
    window->setFont(font);
}

} // namespace

QPixmap picture(const QString &resource, const QWidget *widget)
{
    // Each picture is decoded once: a list that picks the insulation again
    // shows the pixmap already made.
    const qreal scale = widget->logicalDpiX() / 96.0;
    const QString key = QStringLiteral("quorvanel:%1@%2").arg(resource).arg(scale);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = bitmap(QLatin1String(":/") + resource);
    if (!pixmap.isNull() && !qFuzzyCompare(scale, 1.0))
        pixmap = pixmap.scaled(pixmap.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

WidgetTree buildWidgetTree(QWidget *window)
{
    window->setWindowTitle(QStringLiteral("Quorvanel"));
    window->setWindowIcon(QIcon(bitmap(QStringLiteral(":/ID_ICON"))));
    fitFont(window);

    WidgetTree tree;
    auto add = [&tree](QWidget *widget, Control control) {
        widget->setObjectName(QString::fromLatin1(controlName(control)));
        tree.controls[size_t(control)] = widget;
    };

    // The buttons first: the focus chain starts with them.
    for (const ButtonLayout &button : Buttons) {
        auto *push = new QPushButton(QString::fromLatin1(button.caption), window);
        add(push, button.control);
        push->setGeometry(twipsRect(window, button.left, ButtonTop, ButtonWidth, ButtonHeight));
        push->setFocusPolicy(Qt::StrongFocus);
        push->setAutoDefault(false);
    }

    for (int index = 0; index < FrameCount; ++index) {
        const FrameLayout &layout = frameLayout(index);
        auto *frame = new QGroupBox(QString::fromLatin1(layout.caption), window);
        add(frame, layout.frame);
        frame->setGeometry(twipsRect(window, FrameLeft, FrameTop, FrameWidth, FrameHeight));
        tree.frames[size_t(index)] = frame;
        QList<QWidget *> controls;

        for (int r = 0; r < layout.rowCount; ++r) {
            const Row &row = layout.rows[r];
            if (row.kind == ControlKind::Picture) {
                auto *box = new QLabel(frame);
                add(box, row.control);
                box->setAttribute(Qt::WA_TransparentForMouseEvents);
                box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                box->setGeometry(twipsRect(frame, row.left, row.top, row.width, row.height));
                if (row.picture)
                    box->setPixmap(picture(QString::fromLatin1(row.picture), box));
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

    window->resize(twipsToPixelsX(ClientWidth, window), twipsToPixelsY(ClientHeight, window));
    return tree;
}

} // namespace Quorvanel
