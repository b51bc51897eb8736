#pragma once

#include "controls.h"
#include "layouttable.h"
#include "scaledlayout.h"

#include <QPixmap>
#include <QString>

#include <array>

class QGroupBox;
class QWidget;

namespace Quorvanel {

// The window's widgets as the layout tables give them: the buttons, the frames
// and each row's control, caption, unit and picture, with their geometry,
// texts, limits and list items, and nothing bound to them. The window builds
// its controls with it; the benchmark's floor is this and nothing else.
struct WidgetTree
{
    std::array<QWidget *, ControlCount> controls{};
    std::array<QGroupBox *, FrameCount> frames{};
    // The layout in the window's pixels, at the scale the window's font needs.
    ScaledLayout layout;
    // What holds the frames and the buttons, at the layout's size; it
    // scrolls where the screen is smaller.
    QWidget *pages = nullptr;
};

// Works out the layout's scale at the window's font first, so that each
// control is polished once with it, then builds the tree in `window` and gives
// it its title, for the parameter file at `paramPath`, icon and size.
WidgetTree buildWidgetTree(QWidget *window, const QString &paramPath);

// Where the window stands and how large its client area is, in twips, when
// nothing is stored: left, top, width, height. A size of 0: the size that
// shows every control of every page.
inline constexpr double DefaultGeometryTwips[4] = {1000, 1000, 0, 0};

// A picture of the resources, ":/ID_STORVOL" for "ID_STORVOL", as large as the
// layout at `layoutScale` makes it on `widget`'s screen. The bitmaps are drawn
// for 96 dots per inch at the design's scale; where the layout grows or the
// screen's pixels are finer, the picture is drawn anew for them, so that it
// stays sharp.
QPixmap picture(const QString &resource, const QWidget *widget, double layoutScale);

} // namespace Quorvanel
