/*
 * Translates between line numbers of the parameter file and parameters, and copies ground layers
 * between the set's parallel arrays and Layer values. Lines up to the layer count come from one
 * constant table with a column per layout. Lines after it are computed by layerLine from the layer
 * count line. lineOf searches through paramAtLine, so the two directions cannot disagree. The
 * tables are constant, so the one thing a result depends on besides the arguments is Mode, which
 * selects layout and trio.
 */
#include "linetable.h"

#include "numbertext.h"

#include <algorithm>

namespace Quorvanel {

namespace {

using P = Param;

// The first line that holds a value; lines before it are copied.
constexpr int FirstValueLine = 8;
constexpr int FirstTrioLine = 29;

struct LineRow
{
    std::optional<Param> specified;
    std::optional<Param> detailed;
};

// Both are empty optionals, so paramAtLine answers nothing for either. The two names differ only
// for the reader of the table.
constexpr std::optional<Param> Copied;
constexpr std::optional<Param> LayerBlock;

// Line FirstValueLine + i is row i, up to the DetailedLayout layer count line.
constexpr LineRow LineTable[] = {
    {P::InletFluidTemp, P::InletFluidTemp},   // 8
    {P::InletFlowRate, P::InletFlowRate},
    {P::TempStorTop, P::TempStorTop},
    {P::AirTemp, P::AirTemp},
    {P::CircSwitch, P::CircSwitch},           // 12
    {Copied, Copied},
    {Copied, Copied},
    {Copied, Copied},
    {Copied, Copied},                         // 16: layer header text
    {Copied, Copied},                         // 17: parameter line count
    {P::StorageVolume, P::StorageVolume},     // 18
    {P::BoreDepth, P::BoreDepth},
    {P::HeaderDepth, P::HeaderDepth},
    {P::NumBore, P::NumBore},
    {P::BoreRad, P::BoreRad},
    {P::NumBoreSeries, P::NumBoreSeries},
    {P::NumRad, P::NumRad},
    {P::NumVert, P::NumVert},
    {P::StorThermCond, P::StorThermCond},
    {P::StorHtCap, P::StorHtCap},
    {P::Mode, P::Mode},                       // 28
    {P::PipePipeHtTrans, P::OutRadUTube},     // 29
    {P::FluidCp, P::InRadUTube},
    {P::FluidDens, P::CenCenHfDis},
    {P::InsulInd, P::FillThermCond},          // 32
    {P::InsFrac, P::PipeThermCond},
    {P::InsThick, P::GapThermCond},
    {P::InsThermCond, P::GapThick},
    {P::NumSimYr, P::RefFlow},
    {P::MaxStorTemp, P::RefTemp},
    {P::InitSurfTemp, P::PipePipeHtTrans},
    {P::InitThermGrad, P::FluidCp},
    {P::NumPreYr, P::FluidDens},              // 40
    {P::MaxPreTemp, P::InsulInd},
    {P::MinPreTemp, P::InsFrac},
    {P::PrePhase, P::InsThick},
    {P::AvgAirTemp, P::InsThermCond},
    {P::AmpAirTemp, P::NumSimYr},
    {P::AirTempPhase, P::MaxStorTemp},
    {P::NumGrndLayer, P::InitSurfTemp},       // 47
    {LayerBlock, P::InitThermGrad},
    {LayerBlock, P::NumPreYr},
    {LayerBlock, P::MaxPreTemp},
    {LayerBlock, P::MinPreTemp},
    {LayerBlock, P::PrePhase},
    {LayerBlock, P::AvgAirTemp},
    {LayerBlock, P::AmpAirTemp},
    {LayerBlock, P::AirTempPhase},
    {LayerBlock, P::NumGrndLayer},            // 56
};

// Lines 29 to 31 of DetailedLayout when Mode is exactly -11.
constexpr Param ConcentricTrioParams[] = {P::OutRadInPipe, P::InRadInPipe, P::InRadOutPipe};

constexpr LayerArray LayerArrays[LayerArrayCount] = {
    {0, "LayerThermCond", &ParameterSet::LayerThermCond, &Layer::thermCond},
    {1, "LayerHtCap", &ParameterSet::LayerHtCap, &Layer::htCap},
    {2, "LayerThick", &ParameterSet::LayerThick, &Layer::thick},
};

// The table has 49 rows, so this is 8 + 49 - 1 = 56. It must equal the Detailed layer count line
// of layerCountLine; a row added or dropped shifts every line below it.
constexpr int LastTableLine = FirstValueLine + int(std::size(LineTable)) - 1;

} // namespace

std::optional<Param> paramAtLine(int line, double mode)
{
    // Checked first, because the row index below is used without another check.
    if (line < FirstValueLine || line > LastTableLine)
        return std::nullopt;
    const Layout layout = layoutOf(mode);
    const int trioIndex = line - FirstTrioLine;
    if (layout == Layout::Detailed && isConcentric(mode) && trioIndex >= 0
        && trioIndex < int(std::size(ConcentricTrioParams)))
        return ConcentricTrioParams[trioIndex];
    const LineRow &row = LineTable[line - FirstValueLine];
    return layout == Layout::Detailed ? row.detailed : row.specified;
}

int lastTableLine()
{
    return LastTableLine;
}

int lineOf(Param param, double mode)
{
    for (int line = FirstValueLine; line <= LastTableLine; ++line) {
        // An empty optional never equals a Param, so copied lines are passed over.
        if (paramAtLine(line, mode) == param)
            return line;
    }
    return -1;
}

// The caller keeps array within 0 to LayerArrayCount - 1; the index is not checked here.
const LayerArray &layerArray(int array)
{
    return LayerArrays[array];
}

const LayerArray (&layerArrays())[LayerArrayCount]
{
    return LayerArrays;
}

// Compares the whole name, case included, so a layer suffix such as ".2" has to be split off
// first. Null when no array matches.
const LayerArray *layerArrayByName(const QString &name)
{
    for (const LayerArray &array : LayerArrays) {
        if (name == QLatin1String(array.name))
            return &array;
    }
    return nullptr;
}

int layerLine(double mode, int layer, int array)
{
    return layerCountLine(layoutOf(mode)) + LayerArrayCount * (layer - 1) + array + 1;
}

std::vector<Layer> layersOf(const ParameterSet &set)
{
    // A negative count becomes 0 before the conversion, which would otherwise turn it into a huge
    // unsigned number.
    std::size_t count = std::size_t(std::max<qint16>(set.NumGrndLayer, 0));
    for (const LayerArray &array : LayerArrays)
        count = std::min(count, (set.*array.values).size());
    std::vector<Layer> layers(count);
    for (std::size_t i = 0; i < count; ++i) {
        for (const LayerArray &array : LayerArrays)
            layers[i].*array.value = (set.*array.values)[i];
    }
    return layers;
}

void setLayers(ParameterSet &set, qint16 count, const std::vector<Layer> &layers)
{
    // The set is resized before copying, so that the arrays have room for the kept layers. Layers
    // beyond the new count are dropped.
    set.setLayerCount(std::max<qint16>(count, 0));
    const std::size_t kept = std::min(std::size_t(set.NumGrndLayer), layers.size());
    for (std::size_t i = 0; i < kept; ++i) {
        for (const LayerArray &array : LayerArrays)
            (set.*array.values)[i] = layers[i].*array.value;
    }
}

QByteArray layerHeaderText(qint16 layerCount)
{
    return QByteArray::number(layerCount) + " 39 41";
}

qint16 paramLineCount(qint16 layerCount, Layout layout)
{
    // The fixed part of the count depends on the layout: three layers give 3 * 3 + 32 = 41 in
    // Specified and 50 in Detailed.
    const qint16 valueLines = layout == Layout::Detailed ? 41 : 32;
    return qint16(LayerArrayCount * layerCount + valueLines);
}

} // namespace Quorvanel
