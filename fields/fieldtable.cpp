/*
 * Holds the data behind the window's fields, the ordered steps that fill and collect parameters
 * for each Mode kind, and the conversions between storage volume and borehole spacing. fieldInfo()
 * finds an entry by its position, so the table must follow the order of FieldKey, which is checked
 * when compiling. The step lists are joined once from shared and kind-specific parts and only read
 * afterwards, so references and pointers to them stay valid while the program runs. modeRange()
 * gives the numbers that keep a file in its kind, and must agree with the Mode steps of that kind.
 */
#include "fieldtable.h"

#include <QStringList>

#include <cmath>
#include <iterator>
#include <limits>

namespace Quorvanel {

namespace {

// Also becomes the upper end of the Mode field wherever modeRange() sets none, see
// shownModeRange().
constexpr double Big = 99999;
constexpr double LayerMax = 999999;

// A field whose lower limit is 1 has to pass start as well, since the default of 0 would lie below
// its limits.
constexpr FieldInfo number(const char *label, const char *unit, double min, double max,
                           int digits, double start = 0)
{
    return {label, unit, min, max, digits, start, nullptr};
}

// The limits stay 0 and mean nothing for a list; its values come from the item indexes.
constexpr FieldInfo list(const char *label, const char *items)
{
    return {label, nullptr, 0, 0, 0, 0, items};
}

// The key takes no part in the lookup. It is there so that inKeyOrder() can compare it with the
// entry's position.
struct Entry
{
    FieldKey key;
    FieldInfo info;
};

// In the order of FieldKey: the parameters, the layer arrays, the choices.
constexpr Entry Fields[] = {
    {Param::InletFluidTemp, number("Inlet Fluid Temperature", "C", -Big, Big, 3)},
    {Param::InletFlowRate, number("Inlet Flow Rate", "kg/hr", 0, Big, 3)},
    {Param::TempStorTop, number("Temperature on Top of Storage", "C", -Big, Big, 3)},
    {Param::AirTemp, number("Air Temperature", "C", -Big, Big, 3)},
    {Param::CircSwitch, list("Circulation Switch", "Center to Border|Border to Center")},
    {Param::StorageVolume, number("Borehole Spacing", "m", 0, Big, 3)},
    {Param::BoreDepth, number("Borehole Depth", "m", 0, Big, 3)},
    {Param::HeaderDepth, number("Header Depth", "m", 0, Big, 3)},
    {Param::NumBore, number("Number of Boreholes", nullptr, 1, Big, 0, 1)},
    {Param::BoreRad, number("Borehole Radius", "m", 0, Big, 3)},
    {Param::NumBoreSeries, number("Number of Boreholes in Series", nullptr, 1, Big, 0, 1)},
    {Param::NumRad, number("Number of Radial Regions", nullptr, 1, Big, 0, 1)},
    {Param::NumVert, number("Number of Vertical Regions", nullptr, 1, Big, 0, 1)},
    {Param::StorThermCond, number("Storage Thermal Conductivity", "kJ/hr m K", 0, Big, 3)},
    {Param::StorHtCap, number("Storage Heat Capacity", "kJ/m3 K", -Big, Big, 3)},
    {Param::Mode, number("Mode", "K h m/kJ", -Big, Big, 3)},
    {Param::OutRadUTube, number("Outer Radius of U-Tube Pipe", "m", 0, Big, 3)},
    {Param::InRadUTube, number("Inner Radius of U-Tube Pipe", "m", 0, Big, 3)},
    {Param::CenCenHfDis, number("Center-to-Center Half Distance", "m", 0, Big, 3)},
    {Param::FillThermCond, number("Fill Thermal Conductivity", "kJ/hr m K", 0, Big, 3)},
    {Param::PipeThermCond, number("Pipe Thermal Conductivity", "kJ/hr m K", 0, Big, 3)},
    {Param::GapThermCond, number("Gap Thermal Conductivity", "kJ/hr m K", 0, Big, 3)},
    {Param::GapThick, number("Gap Thickness", "m", 0, Big, 3)},
    {Param::RefFlow, number("Reference Borehole Flow Rate", "kg/hr", 0, Big, 3)},
    {Param::RefTemp, number("Reference Temperature", "C", -Big, Big, 3)},
    {Param::OutRadInPipe, number("Outer Radius of Inner Pipe", "m", 0, Big, 3)},
    {Param::InRadInPipe, number("Inner Radius of Inner Pipe", "m", 0, Big, 3)},
    {Param::InRadOutPipe, number("Inner Radius of Outer Pipe", "m", 0, Big, 3)},
    {Param::PipePipeHtTrans, number("Pipe to Pipe Heat Transfer", nullptr, -Big, Big, 3)},
    {Param::FluidCp, number("Fluid Specific Heat", "kJ/kg K", 0, Big, 3)},
    {Param::FluidDens, number("Fluid Density", "kg/m3", 0, Big, 3)},
    {Param::InsulInd, list("Insulation Indicator",
                           "No Insulation|On Upper Side of Storage Volume|On Top of Storage Volume")},
    {Param::InsFrac, number("Insulation Height Fraction", nullptr, 0, 1, 3)},
    {Param::InsThick, number("Insulation Thickness", "m", 0, Big, 3)},
    {Param::InsThermCond, number("Insulation Thermal Conductivity", "kJ/hr m K", 0, Big, 3)},
    {Param::NumSimYr, number("Number of Simulation Years", nullptr, 1, 100, 0, 1)},
    {Param::MaxStorTemp, number("Maximum Storage Temperature", "C", -Big, Big, 3)},
    {Param::InitSurfTemp, number("Initial Surface Temperature", "C", -Big, Big, 3)},
    {Param::InitThermGrad, number("Initial Thermal Gradient", "C/m", -Big, Big, 3)},
    {Param::NumPreYr, number("Number of Preheating Years", nullptr, 0, Big, 1)},
    {Param::MaxPreTemp, number("Maximum Preheat Temperature", "C", -Big, Big, 3)},
    {Param::MinPreTemp, number("Minimum Preheat Temperature", "C", -Big, Big, 3)},
    {Param::PrePhase, number("Preheat Phase Delay", "day", 0, 365, 0)},
    {Param::AvgAirTemp, number("Average Air Temperature", "C", -Big, Big, 3)},
    {Param::AmpAirTemp, number("Amplitude of Air Temperature", "deltaC", 0, Big, 3)},
    {Param::AirTempPhase, number("Air Temperature Phase Delay", "day", -365, 365, 0)},
    {Param::NumGrndLayer, number("Number of Ground Layers", nullptr, 1, 10, 0, 1)},
    {FieldKey::layer(0), number("Thermal Conductivity of Layer", "kJ/hr m K", 0, LayerMax, 3)},
    {FieldKey::layer(1), number("Heat Capacity of Layer", "kJ/m3 K", 0, LayerMax, 3)},
    {FieldKey::layer(2), number("Thickness of Layer", "m", 0, LayerMax, 3)},
    {Choice::PipeSign, list("Ground Heat Exchanger Configuration", "Concentric Tubes|U-Tubes")},
    {Choice::GroundLayer, list("Ground Layer #", "1")},
};
// The array takes its size from its entries, so a new key without an entry would leave fieldInfo()
// reading past the end.
static_assert(std::size(Fields) == FieldKeyCount, "one entry per key");

// Two swapped entries would keep the count right but give both fields the other's label, unit and
// limits; comparing each key with its position stops that at compile time.
constexpr bool inKeyOrder()
{
    for (int i = 0; i < FieldKeyCount; ++i) {
        if (Fields[i].key.index() != i)
            return false;
    }
    return true;
}
static_assert(inKeyOrder(), "the entries stand in the order of their keys");

// Before and after the Borehole Geometry page, whatever the kind.
constexpr ValueStep FirstPage[] = {
    {Param::NumBore, Collect::Integer},
    {Param::BoreDepth, Collect::AsIs},
    {Param::StorageVolume, Collect::Spacing}, // after NumBore and BoreDepth, which it needs
    {Param::HeaderDepth, Collect::AsIs},
    {Param::NumBoreSeries, Collect::Integer},
    {Param::NumRad, Collect::Integer},
    {Param::NumVert, Collect::Integer},
    {Param::StorThermCond, Collect::AsIs},
    {Param::StorHtCap, Collect::AsIs},
    {Param::InitSurfTemp, Collect::AsIs},
    {Param::InitThermGrad, Collect::AsIs},
    {Param::InsulInd, Collect::InsulIndex},
    {Param::InsFrac, Collect::AsIs},
    {Param::InsThick, Collect::AsIs},
    {Param::InsThermCond, Collect::AsIs},
};
// NumGrndLayer stands for the layer block too, so the layer arrays have no steps of their own.
constexpr ValueStep LastPages[] = {
    {Param::NumSimYr, Collect::Integer},
    {Param::MaxStorTemp, Collect::AsIs},
    {Param::NumPreYr, Collect::Integer},
    {Param::MaxPreTemp, Collect::AsIs},
    {Param::MinPreTemp, Collect::AsIs},
    {Param::PrePhase, Collect::Integer},
    {Param::AvgAirTemp, Collect::AsIs},
    {Param::AmpAirTemp, Collect::AsIs},
    {Param::AirTempPhase, Collect::Integer},
    {Param::NumGrndLayer, Collect::Layers},
    {Param::InletFluidTemp, Collect::AsIs},
    {Param::InletFlowRate, Collect::AsIs},
    {Param::TempStorTop, Collect::AsIs},
    {Param::AirTemp, Collect::AsIs},
    {Param::CircSwitch, Collect::CircIndex},
};

// The only kind where the PipeSign choice takes part; the other three collect PipePipeHtTrans as
// it is.
constexpr ValueStep Resistance[] = {
    {Param::Mode, Collect::Mode},
    {Param::BoreRad, Collect::AsIs},
    {Param::PipePipeHtTrans, Collect::PipeSign},
    {Param::FluidCp, Collect::AsIs},
    {Param::FluidDens, Collect::AsIs},
};
// Has the same parameters as Resistance, but the field shows -Mode and the sign of PipePipeHtTrans
// is typed in the number itself.
constexpr ValueStep FileResistance[] = {
    {Param::Mode, Collect::MinusMode},
    {Param::BoreRad, Collect::AsIs},
    {Param::PipePipeHtTrans, Collect::AsIs},
    {Param::FluidCp, Collect::AsIs},
    {Param::FluidDens, Collect::AsIs},
};
// PipePipeHtTrans and the fluid values follow from TubeCommon, so they must not be repeated here.
constexpr ValueStep UTube[] = {
    {Param::Mode, Collect::MinusMode},
    {Param::BoreRad, Collect::AsIs},
    {Param::OutRadUTube, Collect::AsIs},
    {Param::InRadUTube, Collect::AsIs},
    {Param::CenCenHfDis, Collect::AsIs},
};
// Has no Mode step: valueStep() finds none and Mode stays as read, which matches the missing range
// in modeRange().
constexpr ValueStep Concentric[] = {
    {Param::BoreRad, Collect::AsIs},
    {Param::OutRadInPipe, Collect::AsIs},
    {Param::InRadInPipe, Collect::AsIs},
    {Param::InRadOutPipe, Collect::AsIs},
};
// The rest of the Borehole Geometry page, shared by both tube kinds.
constexpr ValueStep TubeCommon[] = {
    {Param::FillThermCond, Collect::AsIs},
    {Param::PipeThermCond, Collect::AsIs},
    {Param::GapThermCond, Collect::AsIs},
    {Param::GapThick, Collect::AsIs},
    {Param::RefFlow, Collect::AsIs},
    {Param::RefTemp, Collect::AsIs},
    {Param::PipePipeHtTrans, Collect::AsIs},
    {Param::FluidCp, Collect::AsIs},
    {Param::FluidDens, Collect::AsIs},
};

struct KindText
{
    ModeKind kind;
    const char *caption;
};
// Searched by kind, so the order of these rows is free, unlike that of Fields.
constexpr KindText KindCaptions[] = {
    {ModeKind::Resistance, "Thermal Resistance between fluid and borehole wall"},
    {ModeKind::UTube, "Number of U-Tubes per Bore"},
    {ModeKind::Concentric, "Concentric Tube Ground Heat Exchangers"},
    {ModeKind::FileResistance, "Thermal Resistances Read from File (Assign #)"},
};

// One step at a time: GCC 12 takes a range insert into the empty vector for
// an overflow when it optimises (-Wstringop-overflow), which it is not.
template <int N>
void append(std::vector<ValueStep> &steps, const ValueStep (&part)[N])
{
    // N is deduced from the table passed in, so a table can gain or lose rows without a count to
    // adjust.
    for (const ValueStep &step : part)
        steps.push_back(step);
}

std::vector<ValueStep> stepsOf(ModeKind kind)
{
    std::vector<ValueStep> steps;
    append(steps, FirstPage);
    // The kind's own steps go between the two shared parts, and this order is the one in which the
    // fields are filled and collected. A U-tube file gets 15 + 5 + 9 + 15 = 44 steps, a resistance
    // file 15 + 5 + 15 = 35.
    switch (kind) {
    case ModeKind::Resistance: append(steps, Resistance); break;
    case ModeKind::UTube: append(steps, UTube); append(steps, TubeCommon); break;
    case ModeKind::Concentric: append(steps, Concentric); append(steps, TubeCommon); break;
    case ModeKind::FileResistance: append(steps, FileResistance); break;
    }
    append(steps, LastPages);
    return steps;
}

constexpr double Pi = 3.14159; // the model's own constant, in both directions
constexpr double SpacingFactor = 0.525;

} // namespace

int FieldInfo::itemCount() const
{
    // Two bars separate three items. A number field has no item text and counts 0.
    return items ? int(QString::fromLatin1(items).split(QLatin1Char('|')).size()) : 0;
}

const FieldInfo &fieldInfo(FieldKey key)
{
    // The index is not checked here; the two assertions on Fields ensure that each key has its
    // entry. The reference is to constant data, so callers may keep its address.
    return Fields[key.index()].info;
}

GeometryForm geometryFormOf(ModeKind kind)
{
    switch (kind) {
    case ModeKind::UTube:
    case ModeKind::Concentric:
        return GeometryForm::Tubes;
    case ModeKind::Resistance:
    case ModeKind::FileResistance:
        // Both kinds need just one number for Mode, a resistance or an assignment number, so they
        // share a form.
        break;
    }
    return GeometryForm::Resistance;
}

const char *shownUnit(FieldKey key, ModeKind kind)
{
    // The table has one unit for Mode, the one of a resistance. It must not appear beside a number
    // of U-tubes or an assignment number.
    if (key == Param::Mode && kind != ModeKind::Resistance)
        return nullptr;
    return fieldInfo(key).unit;
}

const std::vector<ValueStep> &valueSteps(ModeKind kind)
{
    // Built on the first call and kept. The lists must stand in the order of the ModeKind values,
    // because the kind is used as the index; a list out of place would give a file the steps of
    // another kind.
    static const std::vector<ValueStep> steps[] = {
        stepsOf(ModeKind::Resistance), stepsOf(ModeKind::UTube),
        stepsOf(ModeKind::Concentric), stepsOf(ModeKind::FileResistance)};
    return steps[int(kind)];
}

const ValueStep *valueStep(Param param, ModeKind kind)
{
    // A parameter occurs at most once in the steps of a kind, so the first match is the only one.
    for (const ValueStep &step : valueSteps(kind)) {
        if (step.param == param)
            return &step;
    }
    return nullptr;
}

QString kindCaption(ModeKind kind)
{
    for (const KindText &text : KindCaptions) {
        if (text.kind == kind)
            return QString::fromLatin1(text.caption);
    }
    // Reached only by a kind without a row in KindCaptions.
    return {};
}

std::optional<Interval> modeRange(double modeRead)
{
    // Infinity means that the kind sets no upper end; the field's own limit still applies.
    constexpr double None = std::numeric_limits<double>::infinity();
    switch (kindOf(modeRead)) {
    case ModeKind::Resistance:
        // A resistance of 0 is allowed, so this end is closed.
        return Interval{0, false, None, false};
    case ModeKind::UTube:
        // The range is for the number shown, which is -Mode: a file with Mode -3 has 3 U-tubes. 0
        // is left out, since it belongs to the resistance range.
        return Interval{0, true, 10, false};
    case ModeKind::Concentric:
        return std::nullopt;
    case ModeKind::FileResistance:
        break;
    }
    // An assignment number keeps the file in its layout only from 12 on.
    if (layoutOf(modeRead) == Layout::Specified)
        return Interval{12, false, None, false};
    // In any other layout the assignment number gets no range, so Mode cannot be set, just as in a
    // concentric file.
    return std::nullopt;
}

std::optional<Interval> shownModeRange(double modeRead)
{
    const std::optional<Interval> range = modeRange(modeRead);
    if (!range)
        return std::nullopt;
    // A resistance file gets 0 to 99999, a U-tube file above 0 up to 10, and a file with specified
    // resistances 12 to 99999.
    return intersected(fieldInfo(Param::Mode).limits(), *range);
}

double boreSpacing(double storageVolume, qint16 numBore, double boreDepth)
{
    // Grouped exactly as in storageVolumeFor(), so that p is the same double in both directions;
    // another grouping could change its last digits.
    const double p = (double(numBore) * Pi) * boreDepth;
    const double r = storageVolume / p;
    // With no boreholes or no depth the division gives infinity or NaN, and a negative quotient
    // would make sqrt() give NaN. The field then shows 0 instead.
    if (!std::isfinite(r) || r < 0)
        return 0;
    // A volume of 3463.6 with 10 boreholes of depth 100 gives p = 3141.59 and r = 1.1025, so s is
    // 1.05 and the spacing 1.05 / 0.525 = 2.
    const double s = std::sqrt(r);
    const double f = 1 / SpacingFactor;
    return f * s;
}

double storageVolumeFor(double spacing, qint16 numBore, double boreDepth)
{
    // The spacing enters squared, so -2 would give the same volume as 2. The field's lower limit
    // of 0 keeps one spacing to each volume, as long as NumBore and BoreDepth are positive.
    const double q = spacing * SpacingFactor;
    const double p = (double(numBore) * Pi) * boreDepth;
    const double r = q * p;
    // Spacing 2 with 10 boreholes of depth 100 gives q = 1.05, r = 3298.67 and a volume of about
    // 3463.6. With NumBore or BoreDepth 0 the result is 0 for any finite spacing, and
    // boreSpacing() cannot recover the spacing from it.
    return q * r;
}

} // namespace Quorvanel
