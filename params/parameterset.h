#pragma once

#include <QtGlobal>
#include <vector>

namespace Quorvanel {

// Every value of the parameter file. Reals are doubles, integers 16-bit.
// The layer arrays hold layer i (counted from 1) at element i - 1.
struct ParameterSet
{
    double InletFluidTemp = 0;
    double InletFlowRate = 0;
    double TempStorTop = 0;
    double AirTemp = 0;
    qint16 CircSwitch = 0;
    double StorageVolume = 0;
    double BoreDepth = 0;
    double HeaderDepth = 0;
    qint16 NumBore = 0;
    double BoreRad = 0;
    qint16 NumBoreSeries = 0;
    qint16 NumRad = 0;
    qint16 NumVert = 0;
    double StorThermCond = 0;
    double StorHtCap = 0;
    double Mode = 0;
    double OutRadUTube = 0;
    double InRadUTube = 0;
    double CenCenHfDis = 0;
    double FillThermCond = 0;
    double PipeThermCond = 0;
    double GapThermCond = 0;
    double GapThick = 0;
    double RefFlow = 0;
    double RefTemp = 0;
    double OutRadInPipe = 0;
    double InRadInPipe = 0;
    double InRadOutPipe = 0;
    double PipePipeHtTrans = 0;
    double FluidCp = 0;
    double FluidDens = 0;
    qint16 InsulInd = 0;
    double InsFrac = 0;
    double InsThick = 0;
    double InsThermCond = 0;
    qint16 NumSimYr = 0;
    double MaxStorTemp = 0;
    double InitSurfTemp = 0;
    double InitThermGrad = 0;
    qint16 NumPreYr = 0;
    double MaxPreTemp = 0;
    double MinPreTemp = 0;
    qint16 PrePhase = 0;
    double AvgAirTemp = 0;
    double AmpAirTemp = 0;
    qint16 AirTempPhase = 0;
    qint16 NumGrndLayer = 0;
    std::vector<double> LayerThermCond;
    std::vector<double> LayerHtCap;
    std::vector<double> LayerThick;

    // Sets NumGrndLayer and sizes the three layer arrays to it, all zero.
    void setLayerCount(qint16 count);
};

// The scalar parameters, in the order of ParameterSet.
enum class Param {
    InletFluidTemp, InletFlowRate, TempStorTop, AirTemp, CircSwitch,
    StorageVolume, BoreDepth, HeaderDepth, NumBore, BoreRad, NumBoreSeries,
    NumRad, NumVert, StorThermCond, StorHtCap, Mode, OutRadUTube, InRadUTube,
    CenCenHfDis, FillThermCond, PipeThermCond, GapThermCond, GapThick, RefFlow,
    RefTemp, OutRadInPipe, InRadInPipe, InRadOutPipe, PipePipeHtTrans, FluidCp,
    FluidDens, InsulInd, InsFrac, InsThick, InsThermCond, NumSimYr, MaxStorTemp,
    InitSurfTemp, InitThermGrad, NumPreYr, MaxPreTemp, MinPreTemp, PrePhase,
    AvgAirTemp, AmpAirTemp, AirTempPhase, NumGrndLayer,
};
inline constexpr int ParamCount = int(Param::NumGrndLayer) + 1;

enum class ParamType { Real, Integer };

struct ParamInfo
{
    Param param;
    const char *name;   // "BoreDepth"
    ParamType type;
    double ParameterSet::*real;    // set for reals
    qint16 ParameterSet::*integer; // set for integers
    const char *unit;   // "m", "" when none
    const char *meaning;
};

const ParamInfo &paramInfo(Param param);
// nullptr when no parameter has that name (exact, case-sensitive).
const ParamInfo *paramByName(const QString &name);

double valueOf(const ParameterSet &set, Param param);
// Integers are rounded half to even; throws RuntimeError 6 outside 16 bits.
void setValue(ParameterSet &set, Param param, double value);

} // namespace Quorvanel
