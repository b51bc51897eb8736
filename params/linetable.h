#pragma once

#include "moderules.h"
#include "parameterset.h"

#include <QString>

#include <optional>
#include <vector>

namespace Quorvanel {

// Line 16: the layer header text, line 17: the parameter line count.
inline constexpr int LayerHeaderLine = 16;
inline constexpr int ParamLineCountLine = 17;

// The parameter that line n holds in the layout that mode selects, for the
// lines up to and including the layer count line; nothing for copied lines,
// lines 16 and 17, and everything after the layer count line.
std::optional<Param> paramAtLine(int line, double mode);

// The last line (0-based) that paramAtLine gives a value for in any layout.
int lastTableLine();

// The line that holds param in the layout that mode selects; -1 when that
// layout has no line for it.
int lineOf(Param param, double mode);

// One ground layer: its value of each layer array.
struct Layer
{
    double thermCond = 0;
    double htCap = 0;
    double thick = 0;
};

// The layer arrays, in the order of their lines within a layer: each layer
// takes one line of each. "LayerThick.2" names layer 2 of LayerThick.
struct LayerArray
{
    int index; // 0 to LayerArrayCount - 1, the line within the layer
    const char *name;
    std::vector<double> ParameterSet::*values;
    double Layer::*value;
};
inline constexpr int LayerArrayCount = 3;
const LayerArray &layerArray(int array);
const LayerArray (&layerArrays())[LayerArrayCount];
const LayerArray *layerArrayByName(const QString &name);

// The line of layer `layer` (from 1) of `array` in the layout of `mode`.
int layerLine(double mode, int layer, int array);

// The layers that the set holds: NumGrndLayer of them, or fewer where the
// arrays are shorter.
std::vector<Layer> layersOf(const ParameterSet &set);
// Makes the set hold `count` layers (none below 0): `layers` first, zeros
// after them.
void setLayers(ParameterSet &set, qint16 count, const std::vector<Layer> &layers);

// Line 16 and line 17 as write-back computes them.
QByteArray layerHeaderText(qint16 layerCount);
qint16 paramLineCount(qint16 layerCount, Layout layout);

} // namespace Quorvanel
