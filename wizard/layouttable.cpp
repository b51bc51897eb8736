#include "layouttable.h"

#include <iterator>

namespace {

constexpr double Big = 99999;

constexpr Row StorageVolumeRows[] = {
    field(225, "Number of Boreholes", "NumBoreNTB", nullptr, 1, Big, 0, 1),
    field(495, "Borehole Depth", "BoreDepthNTB", "m", 0, Big, 3),
    field(765, "Borehole Spacing", "BoreSpaceNTB", "m", 0, Big, 3),
    field(1035, "Header Depth", "HeaderDepthNTB", "m", 0, Big, 3),
    field(1305, "Number of Boreholes in Series", "NumBoreSeriesNTB", nullptr, 1, Big, 0, 1),
    field(1575, "Number of Radial Regions", "NumRadNTB", nullptr, 1, Big, 0, 1),
    field(1845, "Number of Vertical Regions", "NumVertNTB", nullptr, 1, Big, 0, 1),
    field(2115, "Storage Thermal Conductivity", "StorThermCondNTB", "kJ/hr m K", 0, Big, 3),
    field(2385, "Storage Heat Capacity", "StorHtCapNTB", "kJ/m3 K", -Big, Big, 3),
    field(2655, "Initial Surface Temperature", "InitSurfTempNTB", "C", -Big, Big, 3),
    field(2925, "Initial Thermal Gradient", "InitThermGradNTB", "C/m", -Big, Big, 3),
    combo(3195, "Insulation Indicator", "InsulIndCB", 2475, 2895,
          "No Insulation|On Upper Side of Storage Volume|On Top of Storage Volume"),
    field(3525, "Insulation Height Fraction", "InsFracNTB", nullptr, 0, 1, 3)
        .labelNamed("InsFracLabel").labelAt(195),
    field(3810, "Insulation Thickness", "InsThickNTB", "m", 0, Big, 3)
        .labelNamed("InsThickLabel").unitNamed("InsThickUnit"),
    field(4095, "Insulation Thermal Conductivity", "InsThermCondNTB", "kJ/hr m K", 0, Big, 3)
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
    field(270, "Mode", "SpecModeNTB", "K h m/kJ", -Big, Big, 3)
        .labelNamed("SpecModeLabel").labelAt(135, 4650).at(4545).unitAt(5175),
    field(720, "Borehole Radius", "SpecBoreRadNTB", "m", 0, Big, 3).at(1485).unitAt(2160),
    combo(1035, "Ground Heat Exchanger Configuration", "HXConfCB", 3105, 2220,
          "Concentric Tubes|U-Tubes")
        .labelNamed("GrndHXConfLabel"),
    field(1485, "Pipe to Pipe Heat Transfer", "PipePipeHtTransNTB", nullptr, -Big, Big, 3)
        .labelNamed("PipePipeHtTransLabel"),
    field(1785, "Fluid Specific Heat", "SpecFluidCpNTB", "kJ/kg K", 0, Big, 3).unitAt(3105),
    field(2085, "Fluid Density", "SpecFluidDensNTB", "kg/m3", 0, Big, 3).unitAt(3105),
};
constexpr const char *SpecifiedBoreFocus[] = {
    "SpecModeNTB", "SpecBoreRadNTB", "PipePipeHtTransNTB", "SpecFluidDensNTB",
    "SpecFluidCpNTB", "HXConfCB",
};

constexpr Row BoreholeRows[] = {
    field(240, "Mode", "ModeNTB", nullptr, -Big, Big, 3).labelNamed("ModeLabel").labelAt(0, 4650),
    field(540, "Borehole Radius", "BoreRadNTB", "m", 0, Big, 3),
    field(840, "Outer Radius of U-Tube Pipe", "OutRadUTubeNTB", "m", 0, Big, 3)
        .labelNamed("OutRadUTubeLabel"),
    field(840, "Outer Radius of Inner Pipe", "OutRadInPipeNTB", nullptr, 0, Big, 3)
        .labelNamed("OutRadInPipeLabel"),
    field(1140, "Inner Radius of U-Tube Pipe", "InRadUTubeNTB", "m", 0, Big, 3)
        .labelNamed("InRadUTubeLabel"),
    field(1140, "Inner Radius of Inner Pipe", "InRadInPipeNTB", nullptr, 0, Big, 3)
        .labelNamed("InRadInPipeLabel"),
    field(1440, "Center-to-Center Half Distance", "CenCenHfDisNTB", "m", 0, Big, 3)
        .labelNamed("CentCentLabel"),
    field(1440, "Inner Radius of Outer Pipe", "InRadOutPipeNTB", nullptr, 0, Big, 3)
        .labelNamed("InRadOutPipeLabel"),
    field(1740, "Fill Thermal Conductivity", "FillThermCondNTB", "kJ/hr m K", 0, Big, 3),
    field(2025, "Pipe Thermal Conductivity", "PipeThermCondNTB", "kJ/hr m K", 0, Big, 3),
    field(2325, "Gap Thermal Conductivity", "GapThermCondNTB", "kJ/hr m K", 0, Big, 3),
    field(2625, "Gap Thickness", "GapThickNTB", "m", 0, Big, 3),
    field(2925, "Reference Borehole Flow Rate", "RefFlowNTB", "kg/hr", 0, Big, 3),
    field(3225, "Reference Temperature", "RefTempNTB", "C", -Big, Big, 3),
    field(3525, "Fluid Specific Heat", "FluidCpNTB", "kJ/kg K", 0, Big, 3),
    field(3825, "Fluid Density", "FluidDensNTB", "kg/m3", 0, Big, 3),
    picture("BorePicture", 4050, 285, 4110, 3795),
};

constexpr Row ThermalRows[] = {
    field(315, "Number of Simulation Years", "NumSimYrNTB", nullptr, 1, 100, 0, 1),
    field(615, "Maximum Storage Temperature", "MaxStorTempNTB", "C", -Big, Big, 3),
    field(915, "Number of Preheating Years", "NumPreYrNTB", nullptr, 0, Big, 1),
    field(1215, "Maximum Preheat Temperature", "MaxPreTempNTB", "C", -Big, Big, 3),
    field(1515, "Minimum Preheat Temperature", "MinPreTempNTB", "C", -Big, Big, 3),
    field(1815, "Preheat Phase Delay", "PrePhaseNTB", "day", 0, 365, 0),
    field(2115, "Average Air Temperature", "AvgAirTempNTB", "C", -Big, Big, 3),
    field(2415, "Amplitude of Air Temperature", "AmpAirTempNTB", "deltaC", 0, Big, 3),
    field(2715, "Air Temperature Phase Delay", "AirTempPhaseNTB", "day", -365, 365, 0),
};

constexpr double LayerMax = 999999;
constexpr Row GroundLayerRows[] = {
    picture("Image1", 3195, 315, 2730, 1545, "ID_GROUNDLAYERS"),
    field(270, "Number of Ground Layers", "NumGrndLayerNTB", nullptr, 1, 10, 0, 1)
        .labelAt(135).at(2115),
    combo(675, "Ground Layer #", "GrndLayCB", 1425, 915, "1").labelAt(180),
    field(1035, "Thermal Conductivity of Layer", "LayerThermCondNTB", "kJ/hr m K", 0, LayerMax, 3)
        .labelAt(270),
    field(1335, "Heat Capacity of Layer", "LayerHtCapNTB", "kJ/m3 K", 0, LayerMax, 3).labelAt(270),
    field(1635, "Thickness of Layer", "LayerThickNTB", "m", 0, LayerMax, 3).labelAt(270),
};

constexpr Row InputRows[] = {
    field(360, "Inlet Fluid Temperature", "InletFluidTempNTB", "C", -Big, Big, 3),
    field(675, "Inlet Flow Rate", "InletFlowRateNTB", "kg/hr", 0, Big, 3),
    field(990, "Temperature on Top of Storage", "TempStorTopNTB", "C", -Big, Big, 3),
    field(1305, "Air Temperature", "AirTempNTB", "C", -Big, Big, 3),
    combo(1635, "Circulation Switch", "CircSwitchCB", 2655, 1905,
          "Center to Border|Border to Center"),
};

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
