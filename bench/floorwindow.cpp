// The floor of the start-up figures: a plain Qt Widgets program that builds
// the window's widget tree from the layout tables, with the same widget kinds,
// geometry, texts, combo items, pictures, font, hidden pages and focus, and
// nothing else: no binding, no handlers, no parameter file, no lock, no
// settings. What the window costs above this is the cost of its own work.
//
// The font is the window's own fitting, cached as the window caches it, so
// that both pay the same for it.

#include "fontfit.h"
#include "layouttable.h"
#include "twips.h"
#include "twipsbox.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

using namespace Quorvanel;

namespace {

// Where the window shows a picture that the layout leaves empty, it is the one
// the benchmark's example gives it: insulation on the upper side.
struct ShownPicture
{
    Control pictureBox;
    const char *resource;
};
constexpr ShownPicture ExamplePictures[] = {
    {Control::PictureIns, "ID_INS1"},
};

// The window's default geometry, in twips, with no settings stored.
constexpr int DefaultLeft = 1000;
constexpr int DefaultTop = 1000;
constexpr int DefaultSize = 6500;

// The line edit of a numeric field leaves this much of the field's height free.
constexpr int TextMarginTwips = 50;

QPixmap bitmap(const QString &path, qreal scale = 1)
{
    QImageReader reader(path, "BMP");
    reader.setAutoDetectImageFormat(false);
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    if (!pixmap.isNull() && !qFuzzyCompare(scale, 1.0))
        pixmap = pixmap.scaled(pixmap.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return pixmap;
}

// `shown`: the frame is the page shown first. A hidden field's line edit is
// sized only when its page is first shown, as the window's are.
void buildFrame(QWidget *window, const FrameLayout &layout, bool shown, QList<QGroupBox *> &frames)
{
    auto *frame = new QGroupBox(QString::fromLatin1(layout.caption), window);
    frame->setObjectName(QString::fromLatin1(controlName(layout.frame)));
    frame->setGeometry(twipsRect(window, FrameLeft, FrameTop, FrameWidth, FrameHeight));
    frames.append(frame);
    const qreal pictureScale = window->logicalDpiX() / 96.0;
    QList<QWidget *> controls;

    for (int r = 0; r < layout.rowCount; ++r) {
        const Row &row = layout.rows[r];
        const QString name = QString::fromLatin1(controlName(row.control));
        if (row.kind == ControlKind::Picture) {
            auto *picture = new QLabel(frame);
            picture->setObjectName(name);
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            picture->setGeometry(twipsRect(frame, row.left, row.top, row.width, row.height));
            const char *resource = row.picture;
            for (const ShownPicture &shown : ExamplePictures) {
                if (shown.pictureBox == row.control)
                    resource = shown.resource;
            }
            if (resource)
                picture->setPixmap(bitmap(QLatin1String(":/") + QLatin1String(resource), pictureScale));
            continue;
        }

        const RowBoxes boxes = rowBoxes(layout, row);
        const FieldInfo &info = fieldInfo(*row.key);
        QWidget *control = nullptr;
        if (row.kind == ControlKind::Field) {
            control = new QWidget(frame);
            auto *text = new QLineEdit(QString::number(info.start, 'f', info.digits), control);
            text->setObjectName(QStringLiteral("Text1"));
            control->setFocusProxy(text);
            if (shown)
                text->setGeometry(0, 0, twipsToPixelsX(boxes.control.width, frame),
                              qMax(0, twipsToPixelsY(boxes.control.height, frame) - twipsToPixelsY(TextMarginTwips, frame)));
        } else {
            auto *list = new QComboBox(frame);
            list->setFocusPolicy(Qt::StrongFocus);
            list->addItems(QString::fromLatin1(info.items).split(QLatin1Char('|')));
            control = list;
        }
        control->setObjectName(name);
        control->setGeometry(twipsRect(frame, boxes.control));
        controls.append(control);

        auto *caption = new QLabel(QString::fromLatin1(info.label), frame);
        caption->setObjectName(QString::fromLatin1(controlName(row.label)));
        caption->setGeometry(twipsRect(frame, boxes.label));
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        caption->setBuddy(control);

        if (const char *unitText = unitOf(row)) {
            auto *unit = new QLabel(QString::fromLatin1(unitText), frame);
            unit->setObjectName(QString::fromLatin1(controlName(row.unit)));
            unit->setGeometry(twipsRect(frame, boxes.unit));
            unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            unit->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }
    // Captions may run on under their controls: the controls lie on top.
    for (QWidget *control : std::as_const(controls))
        control->raise();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QWidget window;
    window.setObjectName(QStringLiteral("frmQuorvanel"));
    // The layout's scale comes first, worked out as the window does; the
    // floor keeps the design's twips.
    const int comboIconWidth = window.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &window);
    const int editFrameWidth = window.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &window);
    const double scale = cachedLayoutScale(
        window.font(), textRooms(window.logicalDpiX(), window.logicalDpiY(), comboIconWidth, editFrameWidth),
        window.logicalDpiX(), window.logicalDpiY());
    Q_UNUSED(scale);
    window.setWindowTitle(QStringLiteral("Quorvanel"));
    window.setWindowIcon(QIcon(bitmap(QStringLiteral(":/ID_ICON"))));

    QPushButton *first = nullptr;
    for (const ButtonLayout &button : Buttons) {
        auto *push = new QPushButton(QString::fromLatin1(button.caption), &window);
        push->setObjectName(QString::fromLatin1(controlName(button.control)));
        push->setGeometry(twipsRect(&window, button.left, ButtonTop, ButtonWidth, ButtonHeight));
        push->setFocusPolicy(Qt::StrongFocus);
        push->setAutoDefault(false);
        if (!first)
            first = push;
    }
    QList<QGroupBox *> frames;
    for (int index = 0; index < FrameCount; ++index)
        buildFrame(&window, frameLayout(index), index == StorageVolumeFrameIndex, frames);

    // The default geometry is the client area's.
    window.setGeometry(twipsToPixelsX(DefaultLeft, &window), twipsToPixelsY(DefaultTop, &window),
                       twipsToPixelsX(DefaultSize, &window), twipsToPixelsY(DefaultSize, &window));
    for (QGroupBox *frame : std::as_const(frames))
        frame->setVisible(frame == frames.first());
    first->setFocus();

    window.show();
    return app.exec();
}
