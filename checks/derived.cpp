/*
 * Works out figures to judge a parameter set by: the size of the store, the fluid in its pipes,
 * the mean ground values over the borehole depth, and heat values in SI. deriveValues adds a
 * figure only where the values it rests on are given and the result is finite. siEquivalent picks
 * the conversion from the unit's text and is run over the parameters first, then layer by layer.
 * The loops over layers take their bound from layerCount, since the arrays are indexed without a
 * check.
 */
#include "derived.h"

#include "ranges.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Quorvanel {

namespace {

constexpr double Pi = 3.14159265358979323846;

// A layer array counts as used in any kind; a parameter only where the kind has a value step for
// it.
bool isUsed(FieldKey key, ModeKind kind)
{
    if (key.layerArray() >= 0)
        return true;
    return key.param() && valueStep(*key.param(), kind);
}

int layerCount(const ParameterSet &set)
{
    // A negative count becomes 0, and the shortest array sets the limit: a count of 5 with arrays
    // of 3 gives 3.
    std::size_t count = std::size_t(std::max<qint16>(set.NumGrndLayer, 0));
    for (const LayerArray &array : layerArrays())
        count = std::min(count, (set.*array.values).size());
    return int(count);
}

// The mean of a layer array over the depth from 0 to `depth`, each layer
// weighted by the part of it that lies there; nothing where no layer does.
std::optional<double> depthMean(const ParameterSet &set, int array, double depth)
{
    double top = 0;
    double weighted = 0;
    double covered = 0;
    const std::vector<double> &values = set.*layerArray(array).values;
    // With layers of 10 m and 20 m and a depth of 15 m the parts are 10 and 5, so the mean is (10a
    // + 5b) / 15. Layers that end above the depth give the mean of the part they cover.
    for (int i = 0; i < layerCount(set) && top < depth; ++i) {
        // A negative thickness counts as 0, so that top never moves back up.
        const double thickness = std::max(0.0, set.LayerThick[std::size_t(i)]);
        const double part = std::min(thickness, depth - top);
        weighted += values[std::size_t(i)] * part;
        covered += part;
        top += thickness;
    }
    if (!(covered > 0))
        return std::nullopt;
    return weighted / covered;
}

} // namespace

int wholeTubeCount(double shownCount)
{
    // The cap comes before the conversion to int, so a huge count cannot overflow it. 0.2 rounds
    // to 0 and is raised to 1; 12 becomes 10.
    return std::max(1, int(std::nearbyint(std::min(shownCount, 10.0))));
}

std::optional<SiValue> siEquivalent(FieldKey key, double value, ModeKind kind)
{
    if (!isUsed(key, kind))
        return std::nullopt;
    const char *unit = key.layerArray() >= 0 ? fieldInfo(key).unit
                                              : shownUnit(key, kind);
    // Mode is a resistance in one kind only; in the others its number has no SI equivalent.
    if (!unit || (key == Param::Mode && kind != ModeKind::Resistance))
        return std::nullopt;
    if (std::strcmp(unit, ConductivityUnit) == 0)
        return SiValue{toWatts(value), SiConductivityUnit};
    if (std::strcmp(unit, HeatCapacityUnit) == 0)
        return SiValue{toMegajoules(value), SiHeatCapacityUnit};
    // 1 K h m/kJ = 3600 s K m / 1000 J.
    if (std::strcmp(unit, ResistanceUnit) == 0)
        return SiValue{value * KjPerHourPerWatt, SiResistanceUnit};
    return std::nullopt;
}

Derived deriveValues(const ParameterSet &set, ModeKind kind, const QList<Param> &missing)
{
    using P = Param;
    const auto given = [&](std::initializer_list<Param> params) {
        return std::none_of(params.begin(), params.end(), [&](Param param) { return missing.contains(param); });
    };
    Derived derived;
    auto add = [&](const char *name, const char *label, double value, const char *unit,
                   std::optional<SiValue> si = std::nullopt) {
        // Infinite and NaN results are dropped here, so the callers need not test for them.
        if (std::isfinite(value))
            derived.values.push_back({name, label, value, unit, si});
    };
    const double depth = set.BoreDepth;
    const bool hasBores = set.NumBore > 0 && depth > 0;
    if (hasBores && given({P::StorageVolume, P::NumBore, P::BoreDepth})) {
        add("BoreSpacing", "Borehole spacing", boreSpacing(set.StorageVolume, set.NumBore, depth), "m");
        // The storage region is the cylinder of the storage volume, as high as the boreholes are deep.
        add("StorageRadius", "Storage radius", std::sqrt(std::max(0.0, set.StorageVolume) / (Pi * depth)), "m");
    }
    // Nothing is divided here, so a depth or count of 0 still gives a figure.
    if (given({P::BoreDepth}))
        add("StorageHeight", "Storage height", depth, "m");
    if (given({P::NumBore, P::BoreDepth}))
        add("TotalBoreLength", "Total borehole length", double(set.NumBore) * depth, "m");

    // Pipe by pipe, over the borehole depth: each U-tube has two legs; a
    // concentric pair carries fluid inside the inner pipe and in the annulus.
    double fluidArea = -1;
    // Mode holds the number of U-tubes as a negative: -2 means two tubes, so four legs. Kinds
    // without either pipe form keep the -1.
    if (kind == ModeKind::UTube)
        fluidArea = 2 * wholeTubeCount(-set.Mode) * Pi * set.InRadUTube * set.InRadUTube;
    else if (kind == ModeKind::Concentric)
        fluidArea = Pi * (set.InRadInPipe * set.InRadInPipe + set.InRadOutPipe * set.InRadOutPipe
                          - set.OutRadInPipe * set.OutRadInPipe);
    const bool pipesGiven = kind == ModeKind::UTube
        ? given({P::Mode, P::InRadUTube})
        : given({P::InRadInPipe, P::InRadOutPipe, P::OutRadInPipe});
    // A negative area, from a kind without pipes or from concentric radii that do not fit, gives
    // no volume.
    if (fluidArea >= 0 && pipesGiven && given({P::BoreDepth, P::NumBore}))
        add("FluidVolume", "Fluid volume in the pipes", fluidArea * depth * double(set.NumBore), "m3");

    // The layers are read whole or not at all; only their count and the depth can be missing.
    const bool layersGiven = given({P::NumGrndLayer, P::BoreDepth});
    if (const auto conductivity = depthMean(set, 0, depth); conductivity && layersGiven) {
        add("MeanGroundThermCond", "Mean ground conductivity", *conductivity,
            ConductivityUnit, SiValue{toWatts(*conductivity), SiConductivityUnit});
    }
    if (const auto capacity = depthMean(set, 1, depth); capacity && layersGiven) {
        add("MeanGroundHtCap", "Mean ground heat capacity", *capacity,
            HeatCapacityUnit, SiValue{toMegajoules(*capacity), SiHeatCapacityUnit});
    }

    for (int i = 0; i < ParamCount; ++i) {
        const Param param = Param(i);
        if (missing.contains(param))
            continue;
        const double value = param == Param::Mode ? set.Mode : valueOf(set, param);
        if (const auto si = siEquivalent(param, value, kind))
            derived.si.push_back({{param}, value, *si});
    }
    // Layers count from 1 in the keys but from 0 in the arrays.
    for (int layer = 1; layer <= layerCount(set); ++layer) {
        for (const LayerArray &array : layerArrays()) {
            const double value = (set.*array.values)[std::size_t(layer - 1)];
            if (const auto si = siEquivalent(FieldKey::layer(array.index), value, kind))
                derived.si.push_back({{FieldKey::layer(array.index), layer}, value, *si});
        }
    }
    return derived;
}

} // namespace Quorvanel
