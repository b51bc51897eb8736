// The floor of the start-up figures: the window's widget tree from the same
// builder the window uses, with its font, pictures, hidden pages and focus, and
// nothing else: no binding, no help texts, no handlers, no parameter file, no
// lock, no settings. What the window shows from its file, the benchmark hands
// over as arguments, and the floor puts it in with the plainest calls, so that
// both draw the same texts. What the window costs above this is the cost of
// its own work.
//   bench_floorwindow [--text CONTROL TEXT | --item CONTROL TEXT | --current CONTROL INDEX]...
// CONTROL: a control's number in the window's table of controls.

#include "widgettree.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <array>
#include <utility>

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

// Puts the shown texts of the arguments into the tree; false on an argument
// it does not know.
bool show(const WidgetTree &tree, const QStringList &arguments)
{
    // Handed items stand for the list's whole content, as the window's layer list.
    std::array<bool, ControlCount> listed{};
    for (qsizetype i = 1; i < arguments.size(); i += 3) {
        if (i + 2 >= arguments.size())
            return false;
        const QString &what = arguments.at(i);
        bool numbered = false;
        const int index = arguments.at(i + 1).toInt(&numbered);
        if (!numbered || index < 0 || index >= ControlCount)
            return false;
        QWidget *widget = tree.controls[size_t(index)];
        const QString &value = arguments.at(i + 2);
        if (auto *label = qobject_cast<QLabel *>(widget); label && what == QLatin1String("--text")) {
            label->setText(value);
        } else if (auto *list = qobject_cast<QComboBox *>(widget)) {
            if (what == QLatin1String("--item")) {
                if (!std::exchange(listed[size_t(index)], true))
                    list->clear();
                list->addItem(value);
            }
            else if (what == QLatin1String("--current"))
                list->setCurrentIndex(value.toInt());
            else
                return false;
        } else if (auto *edit = widget ? widget->findChild<QLineEdit *>() : nullptr;
                   edit && what == QLatin1String("--text")) {
            edit->setText(value);
        } else {
            return false;
        }
    }
    return true;
}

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
    if (!show(tree, QCoreApplication::arguments())) {
        qWarning("usage: bench_floorwindow [--text CONTROL TEXT | --item CONTROL TEXT | --current CONTROL INDEX]...");
        return 2;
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
