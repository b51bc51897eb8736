#include "layouttable.h"

#include <iterator>

namespace {

constexpr Row StorageVolumeRows[] = {
    field(225, Param::NumBore, "NumBoreNTB"),
    field(495, Param::BoreDepth, "BoreDepthNTB"),
    field(765, Param::StorageVolume, "BoreSpaceNTB"),
    field(1035, Param::HeaderDepth, "HeaderDepthNTB"),
    field(1305, Param::NumBoreSeries, "NumBoreSeriesNTB"),
    field(1575, Param::NumRad, "NumRadNTB"),
    field(1845, Param::NumVert, "NumVertNTB"),
    field(2115, Param::StorThermCond, "StorThermCondNTB"),
    field(2385, Param::StorHtCap, "StorHtCapNTB"),
    field(2655, Param::InitSurfTemp, "InitSurfTempNTB"),
    field(2925, Param::InitThermGrad, "InitThermGradNTB"),
    combo(3195, Param::InsulInd, "InsulIndCB", 2475, 2895),
    field(3525, Param::InsFrac, "InsFracNTB")
        .labelNamed("InsFracLabel").labelAt(195),
    field(3810, Param::InsThick, "InsThickNTB")
        .labelNamed("InsThickLabel").unitNamed("InsThickUnit"),
    field(4095, Param::InsThermCond, "InsThermCondNTB")
        .labelNamed("InsThermCondLabel").unitNamed("InsThermCondUnit"),
    picture("Picture1", 3735, 180, 2355, 1725, "ID_STORVOL"),
    picture("PictureIns", 5985, 2160, 2265, 2220),
};
constexpr const char *StorageVolumeFocus[] = {
    "NumBoreNTB", "BoreDepthNTB", "BoreSpaceNTB", "HeaderDepthNTB", "NumBoreSeriesNTB",
    "NumRadNTB", "NumVertNTB", "StorThermCondNTB", "StorHtCapNTB", "InitSurfTempNTB",
    "InitThermGradNTB", "InsFracNTB", "InsThickNTB", "InsThermCondNTB", "InsulIndCB",
};

constexpr Row SpecifiedBoreRows[] = {
    field(270, Param::Mode, "SpecModeNTB")
        .labelNamed("SpecModeLabel").labelAt(135, 4650).at(4545).unitAt(5175),
    field(720, Param::BoreRad, "SpecBoreRadNTB").at(1485).unitAt(2160),
    combo(1035, Choice::PipeSign, "HXConfCB", 3105, 2220)
        .labelNamed("GrndHXConfLabel"),
    field(1485, Param::PipePipeHtTrans, "PipePipeHtTransNTB")
        .labelNamed("PipePipeHtTransLabel"),
    field(1785, Param::FluidCp, "SpecFluidCpNTB").unitAt(3105),
    field(2085, Param::FluidDens, "SpecFluidDensNTB").unitAt(3105),
};
constexpr const char *SpecifiedBoreFocus[] = {
    "SpecModeNTB", "SpecBoreRadNTB", "PipePipeHtTransNTB", "SpecFluidDensNTB",
    "SpecFluidCpNTB", "HXConfCB",
};

constexpr Row BoreholeRows[] = {
    field(240, Param::Mode, "ModeNTB").labelNamed("ModeLabel").labelAt(0, 4650),
    field(540, Param::BoreRad, "BoreRadNTB"),
    field(840, Param::OutRadUTube, "OutRadUTubeNTB")
        .labelNamed("OutRadUTubeLabel"),
    field(840, Param::OutRadInPipe, "OutRadInPipeNTB")
        .labelNamed("OutRadInPipeLabel"),
    field(1140, Param::InRadUTube, "InRadUTubeNTB")
        .labelNamed("InRadUTubeLabel"),
    field(1140, Param::InRadInPipe, "InRadInPipeNTB")
        .labelNamed("InRadInPipeLabel"),
    field(1440, Param::CenCenHfDis, "CenCenHfDisNTB")
        .labelNamed("CentCentLabel"),
    field(1440, Param::InRadOutPipe, "InRadOutPipeNTB")
        .labelNamed("InRadOutPipeLabel"),
    field(1740, Param::FillThermCond, "FillThermCondNTB"),
    field(2025, Param::PipeThermCond, "PipeThermCondNTB"),
    field(2325, Param::GapThermCond, "GapThermCondNTB"),
    field(2625, Param::GapThick, "GapThickNTB"),
    field(2925, Param::RefFlow, "RefFlowNTB"),
    field(3225, Param::RefTemp, "RefTempNTB"),
    field(3525, Param::FluidCp, "FluidCpNTB"),
    field(3825, Param::FluidDens, "FluidDensNTB"),
    picture("BorePicture", 4050, 285, 4110, 3795),
};

constexpr Row ThermalRows[] = {
    field(315, Param::NumSimYr, "NumSimYrNTB"),
    field(615, Param::MaxStorTemp, "MaxStorTempNTB"),
    field(915, Param::NumPreYr, "NumPreYrNTB"),
    field(1215, Param::MaxPreTemp, "MaxPreTempNTB"),
    field(1515, Param::MinPreTemp, "MinPreTempNTB"),
    field(1815, Param::PrePhase, "PrePhaseNTB"),
    field(2115, Param::AvgAirTemp, "AvgAirTempNTB"),
    field(2415, Param::AmpAirTemp, "AmpAirTempNTB"),
    field(2715, Param::AirTempPhase, "AirTempPhaseNTB"),
};

constexpr Row GroundLayerRows[] = {
    picture("Image1", 3195, 315, 2730, 1545, "ID_GROUNDLAYERS"),
    field(270, Param::NumGrndLayer, "NumGrndLayerNTB")
        .labelAt(135).at(2115),
    combo(675, Choice::GroundLayer, "GrndLayCB", 1425, 915).labelAt(180),
    field(1035, FieldKey::layer(0), "LayerThermCondNTB")
        .labelAt(270),
    field(1335, FieldKey::layer(1), "LayerHtCapNTB").labelAt(270),
    field(1635, FieldKey::layer(2), "LayerThickNTB").labelAt(270),
};

constexpr Row InputRows[] = {
    field(360, Param::InletFluidTemp, "InletFluidTempNTB"),
    field(675, Param::InletFlowRate, "InletFlowRateNTB"),
    field(990, Param::TempStorTop, "TempStorTopNTB"),
    field(1305, Param::AirTemp, "AirTempNTB"),
    combo(1635, Param::CircSwitch, "CircSwitchCB", 2655, 1905),
};

// The stem of a control's name: "BoreDepthNTB" gives "BoreDepth".
QString stemOf(const Row &row)
{
    const QString name = QString::fromLatin1(row.name);
    for (const char *suffix : {"NTB", "CB"}) {
        if (name.endsWith(QLatin1String(suffix)))
            return name.left(name.size() - int(qstrlen(suffix)));
    }
    return name;
}

template <typename T, int N>
constexpr int count(const T (&)[N]) { return N; }

const FrameLayout Frames[FrameCount] = {
    {"StorageVolumeFrame", "Storage Volume", 180, 2475, 645, 285, 3150,
     StorageVolumeRows, count(StorageVolumeRows), StorageVolumeFocus, count(StorageVolumeFocus)},
    {"SpecifiedBoreFrame", "Borehole Geometry", 135, 2475, 600, 315, 3150,
     SpecifiedBoreRows, count(SpecifiedBoreRows), SpecifiedBoreFocus, count(SpecifiedBoreFocus)},
    {"BoreholeFrame", "Borehole Geometry", 135, 2505, 600, 315, 3150,
     BoreholeRows, count(BoreholeRows), nullptr, 0},
    {"ThermalFrame", "Thermal Profile", 135, 2610, 600, 315, 3285,
     ThermalRows, count(ThermalRows), nullptr, 0},
    {"GroundLayerFrame", "Ground Layer", 135, 2475, 600, 315, 3510,
     GroundLayerRows, count(GroundLayerRows), nullptr, 0},
    {"InputFrame", "Input Initializations", 180, 2655, 600, 315, 3375,
     InputRows, count(InputRows), nullptr, 0},
};

} // namespace

const FrameLayout &frameLayout(int index)
{
    return Frames[index];
}

QString labelNameOf(const Row &row)
{
    return row.labelName ? QString::fromLatin1(row.labelName) : stemOf(row) + QLatin1String("Label");
}

QString unitNameOf(const Row &row)
{
    return row.unitName ? QString::fromLatin1(row.unitName) : stemOf(row) + QLatin1String("Unit");
}

const char *unitOf(const Row &row)
{
    // Page 2 has a frame per form; the others serve both.
    const FrameLayout &tubes = Frames[BoreholeFrameIndex];
    const bool inDetailed = &row >= tubes.rows && &row < tubes.rows + tubes.rowCount;
    return row.key ? shownUnit(*row.key, inDetailed ? GeometryForm::Tubes : GeometryForm::Resistance) : nullptr;
}

const Row *rowFor(FieldKey key, GeometryForm form)
{
    const int unused = form == GeometryForm::Tubes ? SpecifiedBoreFrameIndex : BoreholeFrameIndex;
    const Row *inUnusedFrame = nullptr;
    for (int index = 0; index < FrameCount; ++index) {
        const FrameLayout &frame = Frames[index];
        for (int r = 0; r < frame.rowCount; ++r) {
            const Row &row = frame.rows[r];
            if (!row.key || *row.key != key)
                continue;
            if (index != unused)
                return &row;
            inUnusedFrame = &row;
        }
    }
    return inUnusedFrame;
}

const Row *rowNamed(const QString &name)
{
    for (const FrameLayout &frame : Frames) {
        for (int r = 0; r < frame.rowCount; ++r) {
            if (name == QLatin1String(frame.rows[r].name))
                return &frame.rows[r];
        }
    }
    return nullptr;
}
