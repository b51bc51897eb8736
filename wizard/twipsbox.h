#pragma once

#include "layouttable.h"
#include "twips.h"

#include <QRect>

namespace Quorvanel {

// A layout box in the widget's pixels.
inline QRect twipsRect(const QWidget *widget, const TwipsBox &box)
{
    return twipsRect(widget, box.left, box.top, box.width, box.height);
}

} // namespace Quorvanel
