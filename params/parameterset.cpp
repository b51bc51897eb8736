/*
 * Ties each scalar parameter's enum value to its name, unit, meaning and ParameterSet member in
 * one constant table. A caller that has only the enum value or the name finds the row here, and
 * values pass through the row's member pointer as doubles, even where the member is a 16-bit
 * integer. The enum value is the row's index, so table and enum must keep the same order. The
 * layer arrays have no rows and are sized together with their count.
 */
#include "parameterset.h"

#include "numbertext.h"

#include <QString>

#include <algorithm>

namespace Quorvanel {

namespace {

using P = ParameterSet;

// Exactly one of the two member pointers is set, and it agrees with `type`, so valueOf and
// setValue can choose by `type` without testing for null.
constexpr ParamInfo real(Param param, const char *name, double P::*member, const char *unit,
                         const char *meaning)
{
    return {param, name, ParamType::Real, member, nullptr, unit, meaning};
}

constexpr ParamInfo integer(Param param, const char *name, qint16 P::*member, const char *unit,
                            const char *meaning)
{
    return {param, name, ParamType::Integer, nullptr, member, unit, meaning};
}

// One spelling serves as enumerator, member and text, so a row's name cannot drift from the member
// it reaches.
#define REAL(name, unit, meaning) real(Param::name, #name, &P::name, unit, meaning)
#define INTEGER(name, unit, meaning) integer(Param::name, #name, &P::name, unit, meaning)

constexpr ParamInfo ParamTable[] = {
    REAL(InletFluidTemp, "C", "inlet fluid temperature"),
    REAL(InletFlowRate, "kg/hr", "inlet flow rate"),
    REAL(TempStorTop, "C", "temperature on top of storage"),
    REAL(AirTemp, "C", "air temperature"),
    INTEGER(CircSwitch, "", "circulation switch: 1 = center to border, -1 = border to center"),
    REAL(StorageVolume, "m3", "volume of the storage region"),
    REAL(BoreDepth, "m", "borehole depth"),
    REAL(HeaderDepth, "m", "header depth"),
    INTEGER(NumBore, "", "number of boreholes"),
    REAL(BoreRad, "m", "borehole radius"),
    INTEGER(NumBoreSeries, "", "number of boreholes in series"),
    INTEGER(NumRad, "", "number of radial regions"),
    INTEGER(NumVert, "", "number of vertical regions"),
    REAL(StorThermCond, "kJ/hr m K", "storage thermal conductivity"),
    REAL(StorHtCap, "kJ/m3 K", "storage heat capacity"),
    REAL(Mode, "K h m/kJ", "chooses the layout and the borehole model; its meaning depends on its kind"),
    REAL(OutRadUTube, "m", "outer radius of U-tube pipe"),
    REAL(InRadUTube, "m", "inner radius of U-tube pipe"),
    REAL(CenCenHfDis, "m", "center-to-center half distance"),
    REAL(FillThermCond, "kJ/hr m K", "fill thermal conductivity"),
    REAL(PipeThermCond, "kJ/hr m K", "pipe thermal conductivity"),
    REAL(GapThermCond, "kJ/hr m K", "gap thermal conductivity"),
    REAL(GapThick, "m", "gap thickness"),
    REAL(RefFlow, "kg/hr", "reference borehole flow rate"),
    REAL(RefTemp, "C", "reference temperature"),
    REAL(OutRadInPipe, "m", "outer radius of inner pipe"),
    REAL(InRadInPipe, "m", "inner radius of inner pipe"),
    REAL(InRadOutPipe, "m", "inner radius of outer pipe"),
    REAL(PipePipeHtTrans, "", "pipe to pipe heat transfer"),
    REAL(FluidCp, "kJ/kg K", "fluid specific heat"),
    REAL(FluidDens, "kg/m3", "fluid density"),
    INTEGER(InsulInd, "", "insulation indicator: 0 = no insulation, 1 = on upper side of storage volume, 2 = on top of storage volume"),
    REAL(InsFrac, "", "insulation height fraction"),
    REAL(InsThick, "m", "insulation thickness"),
    REAL(InsThermCond, "kJ/hr m K", "insulation thermal conductivity"),
    INTEGER(NumSimYr, "", "number of simulation years"),
    REAL(MaxStorTemp, "C", "maximum storage temperature"),
    REAL(InitSurfTemp, "C", "initial surface temperature"),
    REAL(InitThermGrad, "C/m", "initial thermal gradient"),
    INTEGER(NumPreYr, "", "number of preheating years"),
    REAL(MaxPreTemp, "C", "maximum preheat temperature"),
    REAL(MinPreTemp, "C", "minimum preheat temperature"),
    INTEGER(PrePhase, "day", "preheat phase delay"),
    REAL(AvgAirTemp, "C", "average air temperature"),
    REAL(AmpAirTemp, "deltaC", "amplitude of air temperature"),
    INTEGER(AirTempPhase, "day", "air temperature phase delay"),
    INTEGER(NumGrndLayer, "", "number of ground layers"),
};

#undef REAL
#undef INTEGER

// With the rows of BoreDepth (6) and HeaderDepth (7) swapped, i = 6 would meet HeaderDepth and the
// build would stop. NumGrndLayer must stay the last enumerator, because ParamCount is derived from
// it.
constexpr bool tableFollowsParamOrder()
{
    for (int i = 0; i < ParamCount; ++i) {
        if (ParamTable[i].param != Param(i))
            return false;
    }
    // Catches a row too many, which the loop does not reach.
    return std::size(ParamTable) == ParamCount;
}
static_assert(tableFollowsParamOrder(), "ParamTable must list every Param in its order");

} // namespace

void ParameterSet::setLayerCount(qint16 count)
{
    NumGrndLayer = count;
    // A count of -1 stays in NumGrndLayer but gives empty arrays; cast without the clamp, it would
    // ask for an enormous size.
    const std::size_t layers = std::size_t(std::max<qint16>(count, 0));
    // Unlike resize, assign also zeroes the elements that were there before.
    LayerThermCond.assign(layers, 0.0);
    LayerHtCap.assign(layers, 0.0);
    LayerThick.assign(layers, 0.0);
}

const ParamInfo &paramInfo(Param param)
{
    // The index is not checked: `param` must be a declared enumerator.
    return ParamTable[int(param)];
}

const ParamInfo *paramByName(const QString &name)
{
    // The pointer returned leads into the constant table, so it stays valid and is not the
    // caller's to free.
    for (const ParamInfo &info : ParamTable) {
        if (name == QLatin1String(info.name))
            return &info;
    }
    return nullptr;
}

double valueOf(const ParameterSet &set, Param param)
{
    const ParamInfo &info = paramInfo(param);
    return info.type == ParamType::Real ? set.*info.real : set.*info.integer;
}

// Setting NumGrndLayer here changes the count alone and leaves the layer arrays as they are. For
// an integer, 2.5 is stored as 2 and 3.5 as 4, while 40000 throws before the assignment, so the
// old value stays.
void setValue(ParameterSet &set, Param param, double value)
{
    const ParamInfo &info = paramInfo(param);
    if (info.type == ParamType::Real)
        set.*info.real = value;
    else
        set.*info.integer = roundToInteger(value);
}

} // namespace Quorvanel
