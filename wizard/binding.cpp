#include "binding.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace {

constexpr Binding Common[] = {
    {Rule::Integer, "NumBoreNTB", Param::NumBore, nullptr},
    {Rule::AsIs, "BoreDepthNTB", Param::BoreDepth, nullptr},
    {Rule::Spacing, "BoreSpaceNTB", Param::StorageVolume, nullptr},
    {Rule::AsIs, "HeaderDepthNTB", Param::HeaderDepth, nullptr},
    {Rule::Integer, "NumBoreSeriesNTB", Param::NumBoreSeries, nullptr},
    {Rule::Integer, "NumRadNTB", Param::NumRad, nullptr},
    {Rule::Integer, "NumVertNTB", Param::NumVert, nullptr},
    {Rule::AsIs, "StorThermCondNTB", Param::StorThermCond, nullptr},
    {Rule::AsIs, "StorHtCapNTB", Param::StorHtCap, nullptr},
    {Rule::AsIs, "InitSurfTempNTB", Param::InitSurfTemp, nullptr},
    {Rule::AsIs, "InitThermGradNTB", Param::InitThermGrad, nullptr},
    {Rule::InsulIndex, "InsulIndCB", Param::InsulInd, nullptr},
    {Rule::AsIs, "InsFracNTB", Param::InsFrac, nullptr},
    {Rule::AsIs, "InsThickNTB", Param::InsThick, nullptr},
    {Rule::AsIs, "InsThermCondNTB", Param::InsThermCond, nullptr},
    {Rule::KindBlock, nullptr, Param::Mode, nullptr},
    {Rule::Integer, "NumSimYrNTB", Param::NumSimYr, nullptr},
    {Rule::AsIs, "MaxStorTempNTB", Param::MaxStorTemp, nullptr},
    {Rule::Integer, "NumPreYrNTB", Param::NumPreYr, nullptr},
    {Rule::AsIs, "MaxPreTempNTB", Param::MaxPreTemp, nullptr},
    {Rule::AsIs, "MinPreTempNTB", Param::MinPreTemp, nullptr},
    {Rule::Integer, "PrePhaseNTB", Param::PrePhase, nullptr},
    {Rule::AsIs, "AvgAirTempNTB", Param::AvgAirTemp, nullptr},
    {Rule::AsIs, "AmpAirTempNTB", Param::AmpAirTemp, nullptr},
    {Rule::Integer, "AirTempPhaseNTB", Param::AirTempPhase, nullptr},
    {Rule::Layers, "NumGrndLayerNTB", Param::NumGrndLayer, nullptr},
    {Rule::AsIs, "InletFluidTempNTB", Param::InletFluidTemp, nullptr},
    {Rule::AsIs, "InletFlowRateNTB", Param::InletFlowRate, nullptr},
    {Rule::AsIs, "TempStorTopNTB", Param::TempStorTop, nullptr},
    {Rule::AsIs, "AirTempNTB", Param::AirTemp, nullptr},
    {Rule::CircIndex, "CircSwitchCB", Param::CircSwitch, nullptr},
};

constexpr const char *PipeToPipeRow =
    "GrndHXConfLabel HXConfCB PipePipeHtTransLabel PipePipeHtTransNTB";
constexpr const char *UTubeTrio =
    "OutRadUTubeLabel OutRadUTubeNTB InRadUTubeLabel InRadUTubeNTB CentCentLabel CenCenHfDisNTB";
constexpr const char *ConcentricTrio =
    "OutRadInPipeLabel OutRadInPipeNTB InRadInPipeLabel InRadInPipeNTB InRadOutPipeLabel InRadOutPipeNTB";

constexpr Binding Resistance[] = {
    {Rule::Caption, "SpecModeLabel", Param::Mode, "Thermal Resistance between fluid and borehole wall"},
    {Rule::Mode, "SpecModeNTB", Param::Mode, nullptr},
    {Rule::AsIs, "SpecBoreRadNTB", Param::BoreRad, nullptr},
    {Rule::Show, nullptr, Param::Mode, PipeToPipeRow},
    {Rule::PipeSign, "PipePipeHtTransNTB", Param::PipePipeHtTrans, "HXConfCB"},
    {Rule::AsIs, "SpecFluidCpNTB", Param::FluidCp, nullptr},
    {Rule::AsIs, "SpecFluidDensNTB", Param::FluidDens, nullptr},
};

constexpr Binding FileResistance[] = {
    {Rule::Caption, "SpecModeLabel", Param::Mode, "Thermal Resistances Read from File (Assign #)"},
    {Rule::MinusMode, "SpecModeNTB", Param::Mode, nullptr},
    {Rule::AsIs, "SpecBoreRadNTB", Param::BoreRad, nullptr},
    {Rule::Hide, nullptr, Param::Mode, PipeToPipeRow},
    {Rule::AsIs, "PipePipeHtTransNTB", Param::PipePipeHtTrans, nullptr},
    {Rule::AsIs, "SpecFluidCpNTB", Param::FluidCp, nullptr},
    {Rule::AsIs, "SpecFluidDensNTB", Param::FluidDens, nullptr},
};

constexpr Binding UTube[] = {
    {Rule::Caption, "ModeLabel", Param::Mode, "Number of U-Tubes per Bore"},
    {Rule::Picture, "BorePicture", Param::Mode, "ID_UTUBE"},
    {Rule::MinusMode, "ModeNTB", Param::Mode, nullptr},
    {Rule::Show, nullptr, Param::Mode, UTubeTrio},
    {Rule::Hide, nullptr, Param::Mode, ConcentricTrio},
    {Rule::AsIs, "BoreRadNTB", Param::BoreRad, nullptr},
    {Rule::AsIs, "OutRadUTubeNTB", Param::OutRadUTube, nullptr},
    {Rule::AsIs, "InRadUTubeNTB", Param::InRadUTube, nullptr},
    {Rule::AsIs, "CenCenHfDisNTB", Param::CenCenHfDis, nullptr},
};

constexpr Binding Concentric[] = {
    {Rule::Caption, "ModeLabel", Param::Mode, "Concentric Tube Ground Heat Exchangers"},
    {Rule::Picture, "BorePicture", Param::Mode, "ID_CONCTUBE"},
    {Rule::Hide, nullptr, Param::Mode, "ModeNTB"},
    {Rule::Hide, nullptr, Param::Mode, UTubeTrio},
    {Rule::Show, nullptr, Param::Mode, ConcentricTrio},
    {Rule::AsIs, "BoreRadNTB", Param::BoreRad, nullptr},
    {Rule::AsIs, "OutRadInPipeNTB", Param::OutRadInPipe, nullptr},
    {Rule::AsIs, "InRadInPipeNTB", Param::InRadInPipe, nullptr},
    {Rule::AsIs, "InRadOutPipeNTB", Param::InRadOutPipe, nullptr},
};

// The rest of the Borehole Geometry page, shared by both tube kinds.
constexpr Binding TubeCommon[] = {
    {Rule::AsIs, "FillThermCondNTB", Param::FillThermCond, nullptr},
    {Rule::AsIs, "PipeThermCondNTB", Param::PipeThermCond, nullptr},
    {Rule::AsIs, "GapThermCondNTB", Param::GapThermCond, nullptr},
    {Rule::AsIs, "GapThickNTB", Param::GapThick, nullptr},
    {Rule::AsIs, "RefFlowNTB", Param::RefFlow, nullptr},
    {Rule::AsIs, "RefTempNTB", Param::RefTemp, nullptr},
    {Rule::AsIs, "PipePipeHtTransNTB", Param::PipePipeHtTrans, nullptr},
    {Rule::AsIs, "FluidCpNTB", Param::FluidCp, nullptr},
    {Rule::AsIs, "FluidDensNTB", Param::FluidDens, nullptr},
};

template <int N>
constexpr BindingSpan span(const Binding (&table)[N])
{
    return {table, table + N};
}

constexpr double Pi = 3.14159; // the model's own constant, in both directions
constexpr double SpacingFactor = 0.525;

} // namespace

BindingSpan commonBindings()
{
    return span(Common);
}

KindBlock kindBindings(ModeKind kind)
{
    switch (kind) {
    case ModeKind::Resistance: return {{span(Resistance), {}}};
    case ModeKind::UTube: return {{span(UTube), span(TubeCommon)}};
    case ModeKind::Concentric: return {{span(Concentric), span(TubeCommon)}};
    case ModeKind::FileResistance: break;
    }
    return {{span(FileResistance), {}}};
}

double boreSpacing(double storageVolume, qint16 numBore, double boreDepth)
{
    const double p = (double(numBore) * Pi) * boreDepth;
    const double r = storageVolume / p;
    if (!std::isfinite(r) || r < 0)
        return 0;
    const double s = std::sqrt(r);
    const double f = 1 / SpacingFactor;
    return f * s;
}

double storageVolumeFor(double spacing, qint16 numBore, double boreDepth)
{
    const double q = spacing * SpacingFactor;
    const double p = (double(numBore) * Pi) * boreDepth;
    const double r = q * p;
    return q * r;
}

bool ModeRange::allows(double fieldValue) const
{
    const bool tooLow = lowestOpen ? fieldValue <= lowest : fieldValue < lowest;
    return collected && !tooLow && fieldValue <= highest;
}

qint16 circSwitchFor(int index)
{
    return index == 0 ? 1 : -1;
}

double pipePipeFor(int index, double fieldValue)
{
    return index == 0 ? fieldValue : -fieldValue;
}

ModeRange modeRange(double modeRead)
{
    constexpr double None = std::numeric_limits<double>::infinity();
    switch (kindOf(modeRead)) {
    case ModeKind::Resistance:
        return {true, 0, false, None, "0 or more"};
    case ModeKind::UTube:
        return {true, 0, true, 10, "more than 0 and at most 10"};
    case ModeKind::Concentric:
        return {false, 0, false, 0, nullptr};
    case ModeKind::FileResistance:
        break;
    }
    // An assignment number keeps the file in its layout only from 12 on.
    if (layoutOf(modeRead) == Layout::Specified)
        return {true, 12, false, None, "12 or more"};
    return {false, 0, false, 0, nullptr};
}
