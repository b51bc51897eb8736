// The floor of the start-up figures: the window's widget tree from the same
// builder the window uses, with its font, pictures, hidden pages and focus, and
// nothing else: no binding, no help texts, no handlers, no parameter file, no
// lock, no settings. What the window costs above this is the cost of its own
// work.

#include "widgettree.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QWidget window;
    window.setObjectName(QStringLiteral("frmQuorvanel"));
    // The benchmark opens the window on store.dat.
    const WidgetTree tree = buildWidgetTree(&window, QStringLiteral("store.dat"));
    for (const ShownPicture &shown : ExamplePictures) {
        auto *box = static_cast<QLabel *>(tree.controls[size_t(shown.pictureBox)]);
        box->setPixmap(picture(QString::fromLatin1(shown.resource), box, tree.layout.scale()));
    }

    // The default geometry is the client area's, the pages' size, within the
    // screen as the window keeps itself.
    const ScaledLayout &scaled = tree.layout;
    const double *twips = DefaultGeometryTwips;
    QRect placed(scaled.x(twips[0]), scaled.y(twips[1]), scaled.clientSize().width(),
                 scaled.clientSize().height());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    placed.setSize(placed.size().boundedTo(area.size()));
    placed.moveLeft(qBound(area.left(), placed.left(), area.right() + 1 - placed.width()));
    placed.moveTop(qBound(area.top(), placed.top(), area.bottom() + 1 - placed.height()));
    window.setMinimumSize(scaled.clientSize().boundedTo(area.size()));
    window.setGeometry(placed);
    for (QGroupBox *frame : tree.frames)
        frame->setVisible(frame == tree.frames[StorageVolumeFrameIndex]);
    tree.controls[size_t(Buttons[0].control)]->setFocus();

    window.show();
    return app.exec();
}
