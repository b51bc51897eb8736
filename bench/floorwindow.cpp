// The floor of the start-up figures: the window's widget tree from the same
// builder the window uses, with its font, pictures, hidden pages and focus, and
// nothing else: no binding, no help texts, no handlers, no parameter file, no
// lock, no settings. What the window costs above this is the cost of its own
// work.

#include "twips.h"
#include "widgettree.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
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
    const WidgetTree tree = buildWidgetTree(&window);
    for (const ShownPicture &shown : ExamplePictures) {
        auto *box = static_cast<QLabel *>(tree.controls[size_t(shown.pictureBox)]);
        box->setPixmap(picture(QString::fromLatin1(shown.resource), box));
    }

    // The default geometry is the client area's.
    const double *twips = DefaultGeometryTwips;
    window.setGeometry(twipsToPixelsX(int(twips[0]), &window), twipsToPixelsY(int(twips[1]), &window),
                       twipsToPixelsX(int(twips[2]), &window), twipsToPixelsY(int(twips[3]), &window));
    for (QGroupBox *frame : tree.frames)
        frame->setVisible(frame == tree.frames[StorageVolumeFrameIndex]);
    tree.controls[size_t(Buttons[0].control)]->setFocus();

    window.show();
    return app.exec();
}
