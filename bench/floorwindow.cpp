// The floor of the start-up figures: a plain Qt Widgets program that builds
// the window's widget tree from the layout tables, with the same widget kinds,
// geometry, texts, combo items, pictures, font, hidden pages and focus, and
// nothing else: no binding, no handlers, no parameter file, no lock, no
// settings. What the window costs above this is the cost of its own work.
//
// The layout's scale is the window's own, cached as the window caches it, so
// that both pay the same for it.

#include "fontfit.h"
#include "layouttable.h"
#include "picturepainter.h"
#include "scaledlayout.h"
#include "twips.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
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

// The line edit of a numeric field leaves this much of the field's height free.
constexpr int TextMarginTwips = 50;

QPixmap bitmap(const QString &path)
{
    QImageReader reader(path, "BMP");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// `shown`: the frame is the page shown first. A hidden field's line edit is
// sized only when its page is first shown, as the window's are.
void buildFrame(QWidget *pages, const ScaledLayout &scaled, int index, bool shown, QList<QGroupBox *> &frames)
{
    const FrameLayout &layout = frameLayout(index);
    auto *frame = new QGroupBox(QString::fromLatin1(layout.caption), pages);
    frame->setObjectName(QString::fromLatin1(controlName(layout.frame)));
    frame->setGeometry(scaled.frameRect());
    frames.append(frame);
    const qreal pictureScale = pages->logicalDpiX() / 96.0 * scaled.scale();
    QList<QWidget *> controls;

    for (int r = 0; r < layout.rowCount; ++r) {
        const Row &row = layout.rows[r];
        const QString name = QString::fromLatin1(controlName(row.control));
        if (row.kind == ControlKind::Picture) {
            auto *picture = new QLabel(frame);
            picture->setObjectName(name);
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            picture->setGeometry(scaled.rect(index, {row.left, row.top, row.width, row.height}));
            const char *resource = row.picture;
            for (const ShownPicture &shown : ExamplePictures) {
                if (shown.pictureBox == row.control)
                    resource = shown.resource;
            }
            if (resource)
                picture->setPixmap(qFuzzyCompare(pictureScale, 1.0)
                                       ? bitmap(QLatin1String(":/") + QLatin1String(resource))
                                       : QPixmap::fromImage(paintPicture(QLatin1String(resource), pictureScale)));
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
            if (shown) {
                const QRect box = scaled.rect(index, boxes.control);
                text->setGeometry(0, 0, box.width(), qMax(0, box.height() - scaled.y(TextMarginTwips)));
            }
        } else {
            auto *list = new QComboBox(frame);
            list->setFocusPolicy(Qt::StrongFocus);
            list->addItems(QString::fromLatin1(info.items).split(QLatin1Char('|')));
            control = list;
        }
        control->setObjectName(name);
        control->setGeometry(scaled.rect(index, boxes.control));
        controls.append(control);

        auto *caption = new QLabel(QString::fromLatin1(info.label), frame);
        caption->setObjectName(QString::fromLatin1(controlName(row.label)));
        caption->setGeometry(scaled.rect(index, boxes.label));
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        caption->setBuddy(control);

        if (const char *unitText = unitOf(row)) {
            auto *unit = new QLabel(QString::fromLatin1(unitText), frame);
            unit->setObjectName(QString::fromLatin1(controlName(row.unit)));
            unit->setGeometry(scaled.unitRect(index, boxes.unit));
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
    // The layout's scale comes first, worked out as the window does.
    const int comboIconWidth = window.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &window);
    const int editFrameWidth = window.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &window);
    const double scale = cachedLayoutScale(
        window.font(), textRooms(window.logicalDpiX(), window.logicalDpiY(), comboIconWidth, editFrameWidth),
        window.logicalDpiX(), window.logicalDpiY());
    const ScaledLayout scaled(&window, scale);
    auto *scroller = new QScrollArea(&window);
    scroller->setObjectName(QStringLiteral("PageArea"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroller->setFocusPolicy(Qt::NoFocus);
    auto *pages = new QWidget;
    pages->setObjectName(QStringLiteral("Pages"));
    pages->setFixedSize(scaled.clientSize());
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
    // The benchmark opens the window on store.dat.
    window.setWindowTitle(QStringLiteral("store.dat \u2014 Quorvanel"));
    window.setWindowIcon(QIcon(bitmap(QStringLiteral(":/ID_ICON"))));

    QPushButton *first = nullptr;
    for (const ButtonLayout &button : Buttons) {
        auto *push = new QPushButton(QString::fromLatin1(button.text), pages);
        push->setObjectName(QString::fromLatin1(controlName(button.control)));
        push->setAccessibleName(QString::fromLatin1(button.caption));
        push->setGeometry(scaled.buttonRect(button));
        push->setFocusPolicy(Qt::StrongFocus);
        push->setAutoDefault(true);
        if (!first)
            first = push;
    }
    QList<QGroupBox *> frames;
    for (int index = 0; index < FrameCount; ++index)
        buildFrame(pages, scaled, index, index == StorageVolumeFrameIndex, frames);
    scroller->setWidget(pages);

    // The default geometry is the client area's: the pages' size.
    // Within the screen, as the window keeps itself.
    QRect placed(scaled.x(DefaultLeft), scaled.y(DefaultTop), scaled.clientSize().width(),
                 scaled.clientSize().height());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    placed.setSize(placed.size().boundedTo(area.size()));
    placed.moveLeft(qBound(area.left(), placed.left(), area.right() + 1 - placed.width()));
    placed.moveTop(qBound(area.top(), placed.top(), area.bottom() + 1 - placed.height()));
    window.setMinimumSize(scaled.clientSize().boundedTo(area.size()));
    window.setGeometry(placed);
    for (QGroupBox *frame : std::as_const(frames))
        frame->setVisible(frame == frames.first());
    first->setFocus();

    window.show();
    return app.exec();
}
