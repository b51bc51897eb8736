/*
 * Holds the layout of the wizard's six frames as constant rows measured in twips, and answers
 * lookups on them. A row ties a control to the key of its value, its label and its unit. Positions
 * left at 0 fall back to the frame's defaults, which rowBoxes fills in. rowFor leads from a key to
 * its row and rowOf from a control; both return pointers into these tables, so callers may compare
 * them by address and must not free them.
 */
#include "layouttable.h"

#include <iterator>

namespace Quorvanel {

namespace {

using C = Control;

// The bore spacing box is bound to StorageVolume: the user edits a distance, while the file holds
// the quantity it gives. PictureIns names no resource, so its picture has to be chosen at run
// time.
constexpr Row StorageVolumeRows[] = {
    field(225, Param::NumBore, C::NumBoreNTB, C::NumBoreLabel),
    field(495, Param::BoreDepth, C::BoreDepthNTB, C::BoreDepthLabel, C::BoreDepthUnit),
    field(765, Param::StorageVolume, C::BoreSpaceNTB, C::BoreSpaceLabel, C::BoreSpaceUnit),
    field(1035, Param::HeaderDepth, C::HeaderDepthNTB, C::HeaderDepthLabel, C::HeaderDepthUnit),
    field(1305, Param::NumBoreSeries, C::NumBoreSeriesNTB, C::NumBoreSeriesLabel),
    field(1575, Param::NumRad, C::NumRadNTB, C::NumRadLabel),
    field(1845, Param::NumVert, C::NumVertNTB, C::NumVertLabel),
    field(2115, Param::StorThermCond, C::StorThermCondNTB, C::StorThermCondLabel, C::StorThermCondUnit),
    field(2385, Param::StorHtCap, C::StorHtCapNTB, C::StorHtCapLabel, C::StorHtCapUnit),
    field(2655, Param::InitSurfTemp, C::InitSurfTempNTB, C::InitSurfTempLabel, C::InitSurfTempUnit),
    field(2925, Param::InitThermGrad, C::InitThermGradNTB, C::InitThermGradLabel, C::InitThermGradUnit),
    combo(3195, Param::InsulInd, C::InsulIndCB, C::InsulIndLabel, 2475, 2895),
    field(3525, Param::InsFrac, C::InsFracNTB, C::InsFracLabel).labelAt(195),
    field(3810, Param::InsThick, C::InsThickNTB, C::InsThickLabel, C::InsThickUnit),
    field(4095, Param::InsThermCond, C::InsThermCondNTB, C::InsThermCondLabel, C::InsThermCondUnit),
    picture(C::Picture1, 3735, 180, 2355, 1725, "ID_STORVOL"),
    picture(C::PictureIns, 5985, 2160, 2265, 2220),
};

// The calls chained to a row replace the frame's defaults for that row alone. The PipeSign list
// holds the sign of PipePipeHtTrans, the number in the row below it.
constexpr Row SpecifiedBoreRows[] = {
    field(270, Param::Mode, C::SpecModeNTB, C::SpecModeLabel, C::SpecModeUnit).labelAt(135, 4650)
        .at(4545).unitAt(5175),
    field(720, Param::BoreRad, C::SpecBoreRadNTB, C::SpecBoreRadLabel, C::SpecBoreRadUnit).at(1485)
        .unitAt(2160),
    combo(1035, Choice::PipeSign, C::HXConfCB, C::GrndHXConfLabel, 3105, 2220),
    field(1485, Param::PipePipeHtTrans, C::PipePipeHtTransNTB, C::PipePipeHtTransLabel),
    field(1785, Param::FluidCp, C::SpecFluidCpNTB, C::SpecFluidCpLabel, C::SpecFluidCpUnit)
        .unitAt(3105),
    field(2085, Param::FluidDens, C::SpecFluidDensNTB, C::SpecFluidDensLabel, C::SpecFluidDensUnit)
        .unitAt(3105),
};

// Rows at 840, 1140 and 1440 come in pairs, one for the U-tube and one for the concentric tubes,
// that take turns in the same place. Only the U-tube rows name a unit control. The 0 in labelAt(0,
// 4650) leaves the label's left edge to the frame and sets just its width.
constexpr Row BoreholeRows[] = {
    field(240, Param::Mode, C::ModeNTB, C::ModeLabel).labelAt(0, 4650),
    field(540, Param::BoreRad, C::BoreRadNTB, C::BoreRadLabel, C::BoreRadUnit),
    field(840, Param::OutRadUTube, C::OutRadUTubeNTB, C::OutRadUTubeLabel, C::OutRadUTubeUnit),
    field(840, Param::OutRadInPipe, C::OutRadInPipeNTB, C::OutRadInPipeLabel),
    field(1140, Param::InRadUTube, C::InRadUTubeNTB, C::InRadUTubeLabel, C::InRadUTubeUnit),
    field(1140, Param::InRadInPipe, C::InRadInPipeNTB, C::InRadInPipeLabel),
    field(1440, Param::CenCenHfDis, C::CenCenHfDisNTB, C::CentCentLabel, C::CenCenHfDisUnit),
    field(1440, Param::InRadOutPipe, C::InRadOutPipeNTB, C::InRadOutPipeLabel),
    field(1740, Param::FillThermCond, C::FillThermCondNTB, C::FillThermCondLabel, C::FillThermCondUnit),
    field(2025, Param::PipeThermCond, C::PipeThermCondNTB, C::PipeThermCondLabel, C::PipeThermCondUnit),
    field(2325, Param::GapThermCond, C::GapThermCondNTB, C::GapThermCondLabel, C::GapThermCondUnit),
    field(2625, Param::GapThick, C::GapThickNTB, C::GapThickLabel, C::GapThickUnit),
    field(2925, Param::RefFlow, C::RefFlowNTB, C::RefFlowLabel, C::RefFlowUnit),
    field(3225, Param::RefTemp, C::RefTempNTB, C::RefTempLabel, C::RefTempUnit),
    field(3525, Param::FluidCp, C::FluidCpNTB, C::FluidCpLabel, C::FluidCpUnit),
    field(3825, Param::FluidDens, C::FluidDensNTB, C::FluidDensLabel, C::FluidDensUnit),
    picture(C::BorePicture, 4050, 285, 4110, 3795),
};

constexpr Row ThermalRows[] = {
    field(315, Param::NumSimYr, C::NumSimYrNTB, C::NumSimYrLabel),
    field(615, Param::MaxStorTemp, C::MaxStorTempNTB, C::MaxStorTempLabel, C::MaxStorTempUnit),
    field(915, Param::NumPreYr, C::NumPreYrNTB, C::NumPreYrLabel),
    field(1215, Param::MaxPreTemp, C::MaxPreTempNTB, C::MaxPreTempLabel, C::MaxPreTempUnit),
    field(1515, Param::MinPreTemp, C::MinPreTempNTB, C::MinPreTempLabel, C::MinPreTempUnit),
    field(1815, Param::PrePhase, C::PrePhaseNTB, C::PrePhaseLabel, C::PrePhaseUnit),
    field(2115, Param::AvgAirTemp, C::AvgAirTempNTB, C::AvgAirTempLabel, C::AvgAirTempUnit),
    field(2415, Param::AmpAirTemp, C::AmpAirTempNTB, C::AmpAirTempLabel, C::AmpAirTempUnit),
    field(2715, Param::AirTempPhase, C::AirTempPhaseNTB, C::AirTempPhaseLabel, C::AirTempPhaseUnit),
};

// The three layer fields are keyed by layer array, not by parameter, because they show one layer
// at a time, the one selected in GrndLayCB.
constexpr Row GroundLayerRows[] = {
    picture(C::Image1, 3195, 315, 2730, 1545, "ID_GROUNDLAYERS"),
    field(270, Param::NumGrndLayer, C::NumGrndLayerNTB, C::NumGrndLayerLabel)
        .labelAt(135).at(2115),
    combo(675, Choice::GroundLayer, C::GrndLayCB, C::GrndLayLabel, 1425, 915).labelAt(180),
    field(1035, FieldKey::layer(0), C::LayerThermCondNTB, C::LayerThermCondLabel, C::LayerThermCondUnit)
        .labelAt(270),
    field(1335, FieldKey::layer(1), C::LayerHtCapNTB, C::LayerHtCapLabel, C::LayerHtCapUnit)
        .labelAt(270),
    field(1635, FieldKey::layer(2), C::LayerThickNTB, C::LayerThickLabel, C::LayerThickUnit)
        .labelAt(270),
};

constexpr Row InputRows[] = {
    field(360, Param::InletFluidTemp, C::InletFluidTempNTB, C::InletFluidTempLabel, C::InletFluidTempUnit),
    field(675, Param::InletFlowRate, C::InletFlowRateNTB, C::InletFlowRateLabel, C::InletFlowRateUnit),
    field(990, Param::TempStorTop, C::TempStorTopNTB, C::TempStorTopLabel, C::TempStorTopUnit),
    field(1305, Param::AirTemp, C::AirTempNTB, C::AirTempLabel, C::AirTempUnit),
    combo(1635, Param::CircSwitch, C::CircSwitchCB, C::CircSwitchLabel, 2655, 1905),
};

// Takes the length from the array's type, so a frame's rowCount follows when a row is added.
template <typename T, int N>
constexpr int count(const T (&)[N]) { return N; }

// The order is the index that frameLayout takes, and SpecifiedBoreFrameIndex and
// BoreholeFrameIndex must agree with it or rowFor skips the wrong frame. The numbers after each
// caption are the defaults for label left, field left, field width, field height and unit left.
const FrameLayout Frames[FrameCount] = {
    {C::StorageVolumeFrame, "Storage Volume", 180, 2475, 645, 285, 3150,
     StorageVolumeRows, count(StorageVolumeRows)},
    {C::SpecifiedBoreFrame, "Borehole Geometry", 135, 2475, 600, 315, 3150,
     SpecifiedBoreRows, count(SpecifiedBoreRows)},
    {C::BoreholeFrame, "Borehole Geometry", 135, 2505, 600, 315, 3150,
     BoreholeRows, count(BoreholeRows)},
    {C::ThermalFrame, "Thermal Profile", 135, 2610, 600, 315, 3285,
     ThermalRows, count(ThermalRows)},
    {C::GroundLayerFrame, "Ground Layer", 135, 2475, 600, 315, 3510,
     GroundLayerRows, count(GroundLayerRows)},
    {C::InputFrame, "Input Initializations", 180, 2655, 600, 315, 3375,
     InputRows, count(InputRows)},
};

} // namespace

const FrameLayout &frameLayout(int index)
{
    // The index is not checked; it must lie from 0 to FrameCount - 1.
    return Frames[index];
}

const char *unitOf(const Row &row)
{
    return row.key && row.unit != Control::None ? fieldInfo(*row.key).unit : nullptr;
}

const char *unitOf(const Row &row, ModeKind kind)
{
    // Unlike the overload above, this does not ask for a unit control, so OutRadInPipe, which
    // names none, still gets what shownUnit gives for its key.
    return row.key ? shownUnit(*row.key, kind) : nullptr;
}

// Prefers a row outside the borehole frame that this form leaves unused. For BoreRad with Tubes,
// the specified frame's row is met first but only remembered, and the borehole frame's row is
// returned. A key that exists only in the unused frame, such as OutRadUTube with Resistance, still
// gets its row, so a result does not prove that the control is in use. nullptr means that no row
// has the key.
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

// Matches only a row's main control; a label, a unit or a frame gives nullptr.
const Row *rowOf(Control control)
{
    for (const FrameLayout &frame : Frames) {
        for (int r = 0; r < frame.rowCount; ++r) {
            if (frame.rows[r].control == control)
                return &frame.rows[r];
        }
    }
    return nullptr;
}

RowBoxes rowBoxes(const FrameLayout &layout, const Row &row)
{
    // 0 stands for "not set" in all of these, so a row cannot ask for a left edge of 0 itself.
    const int left = row.left ? row.left : layout.fieldLeft;
    const int width = row.width ? row.width : layout.fieldWidth;
    const int height = row.height ? row.height : layout.fieldHeight;
    const int labelLeft = row.labelLeft ? row.labelLeft : layout.labelLeft;
    // Without a width of its own, the label fills the space up to the field. With the field at
    // 2475 and the label at 180 that is 2295 less LabelGap, so moving a field with at() also
    // resizes its label.
    const int labelWidth = row.labelWidth ? row.labelWidth : left - labelLeft - LabelGap;
    const int unitLeft = row.unitLeft ? row.unitLeft : layout.unitLeft;
    // The boxes are control, label and unit, sharing one top and height. The unit box runs to the
    // frame's right edge less the gap and is worked out even for a row without a unit, so ask
    // unitOf before using it.
    return {{left, row.top, width, height},
            {labelLeft, row.top, labelWidth, height},
            {unitLeft, row.top, FrameWidth - unitLeft - LabelGap, height}};
}

} // namespace Quorvanel
