#pragma once

#include "moderules.h"
#include "parameterset.h"

#include <optional>

namespace Quorvanel {

// Line 16: the layer header text, line 17: the parameter line count.
inline constexpr int LayerHeaderLine = 16;
inline constexpr int ParamLineCountLine = 17;

// The parameter that line n holds in the layout that mode selects, for the
// lines up to and including the layer count line; nothing for copied lines,
// lines 16 and 17, and everything after the layer count line.
std::optional<Param> paramAtLine(int line, double mode);

// The line that holds param in the layout that mode selects; -1 when that
// layout has no line for it.
int lineOf(Param param, double mode);

// Line 16 and line 17 as write-back computes them.
QByteArray layerHeaderText(qint16 layerCount);
qint16 paramLineCount(qint16 layerCount, Layout layout);

} // namespace Quorvanel
