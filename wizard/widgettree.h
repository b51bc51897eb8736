#pragma once

#include "controls.h"
#include "layouttable.h"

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
};

// Fits the window's font first, so that each control is polished once with it,
// then builds the tree in `window` and gives it its title, icon and size.
WidgetTree buildWidgetTree(QWidget *window);

// Where the window stands and how large its client area is, in twips, when
// nothing is stored: left, top, width, height.
inline constexpr double DefaultGeometryTwips[4] = {1000, 1000, 6500, 6500};

// A picture of the resources, ":/ID_STORVOL" for "ID_STORVOL", drawn for 96
// dots per inch and scaled to `widget`'s.
QPixmap picture(const QString &resource, const QWidget *widget);

} // namespace Quorvanel
