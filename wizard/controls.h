/*
 * Lists the window's controls once, as a macro that applies X to each name, and expands it here
 * into the Control enumeration; controls.cpp expands it again into the array of names. Both
 * expansions follow the list's order, so a control's number is also the index of its name.
 * ControlSpan and span() then let tables refer to runs of these enumerators of differing length
 * and walk them with a range-based for.
 */
#pragma once

// Every control of the window, by the name it carries as its objectName.
// The list stands once; the enumeration and the names are both made from it.
#define QUORVANEL_CONTROLS(X) \
    /* Buttons */ \
    X(BackButton) X(NextButton) X(CompleteButton) X(CancelButton) X(NotesButton) \
    /* StorageVolumeFrame */ \
    X(StorageVolumeFrame) X(NumBoreNTB) X(NumBoreLabel) X(BoreDepthNTB) X(BoreDepthLabel) \
    X(BoreDepthUnit) X(BoreSpaceNTB) X(BoreSpaceLabel) X(BoreSpaceUnit) X(HeaderDepthNTB) \
    X(HeaderDepthLabel) X(HeaderDepthUnit) X(NumBoreSeriesNTB) X(NumBoreSeriesLabel) \
    X(NumRadNTB) X(NumRadLabel) X(NumVertNTB) X(NumVertLabel) X(StorThermCondNTB) \
    X(StorThermCondLabel) X(StorThermCondUnit) X(StorHtCapNTB) X(StorHtCapLabel) \
    X(StorHtCapUnit) X(InitSurfTempNTB) X(InitSurfTempLabel) X(InitSurfTempUnit) \
    X(InitThermGradNTB) X(InitThermGradLabel) X(InitThermGradUnit) X(InsulIndCB) \
    X(InsulIndLabel) X(InsFracNTB) X(InsFracLabel) X(InsThickNTB) X(InsThickLabel) \
    X(InsThickUnit) X(InsThermCondNTB) X(InsThermCondLabel) X(InsThermCondUnit) X(Picture1) \
    X(PictureIns) \
    /* SpecifiedBoreFrame */ \
    X(SpecifiedBoreFrame) X(SpecModeNTB) X(SpecModeLabel) X(SpecModeUnit) X(SpecBoreRadNTB) \
    X(SpecBoreRadLabel) X(SpecBoreRadUnit) X(HXConfCB) X(GrndHXConfLabel) \
    X(PipePipeHtTransNTB) X(PipePipeHtTransLabel) X(SpecFluidCpNTB) X(SpecFluidCpLabel) \
    X(SpecFluidCpUnit) X(SpecFluidDensNTB) X(SpecFluidDensLabel) X(SpecFluidDensUnit) \
    /* BoreholeFrame */ \
    X(BoreholeFrame) X(ModeNTB) X(ModeLabel) X(BoreRadNTB) X(BoreRadLabel) X(BoreRadUnit) \
    X(OutRadUTubeNTB) X(OutRadUTubeLabel) X(OutRadUTubeUnit) X(OutRadInPipeNTB) \
    X(OutRadInPipeLabel) X(InRadUTubeNTB) X(InRadUTubeLabel) X(InRadUTubeUnit) \
    X(InRadInPipeNTB) X(InRadInPipeLabel) X(CenCenHfDisNTB) X(CentCentLabel) \
    X(CenCenHfDisUnit) X(InRadOutPipeNTB) X(InRadOutPipeLabel) X(FillThermCondNTB) \
    X(FillThermCondLabel) X(FillThermCondUnit) X(PipeThermCondNTB) X(PipeThermCondLabel) \
    X(PipeThermCondUnit) X(GapThermCondNTB) X(GapThermCondLabel) X(GapThermCondUnit) \
    X(GapThickNTB) X(GapThickLabel) X(GapThickUnit) X(RefFlowNTB) X(RefFlowLabel) \
    X(RefFlowUnit) X(RefTempNTB) X(RefTempLabel) X(RefTempUnit) X(FluidCpNTB) \
    X(FluidCpLabel) X(FluidCpUnit) X(FluidDensNTB) X(FluidDensLabel) X(FluidDensUnit) \
    X(BorePicture) \
    /* ThermalFrame */ \
    X(ThermalFrame) X(NumSimYrNTB) X(NumSimYrLabel) X(MaxStorTempNTB) X(MaxStorTempLabel) \
    X(MaxStorTempUnit) X(NumPreYrNTB) X(NumPreYrLabel) X(MaxPreTempNTB) X(MaxPreTempLabel) \
    X(MaxPreTempUnit) X(MinPreTempNTB) X(MinPreTempLabel) X(MinPreTempUnit) X(PrePhaseNTB) \
    X(PrePhaseLabel) X(PrePhaseUnit) X(AvgAirTempNTB) X(AvgAirTempLabel) X(AvgAirTempUnit) \
    X(AmpAirTempNTB) X(AmpAirTempLabel) X(AmpAirTempUnit) X(AirTempPhaseNTB) \
    X(AirTempPhaseLabel) X(AirTempPhaseUnit) \
    /* GroundLayerFrame */ \
    X(GroundLayerFrame) X(Image1) X(NumGrndLayerNTB) X(NumGrndLayerLabel) X(GrndLayCB) \
    X(GrndLayLabel) X(LayerThermCondNTB) X(LayerThermCondLabel) X(LayerThermCondUnit) \
    X(LayerHtCapNTB) X(LayerHtCapLabel) X(LayerHtCapUnit) X(LayerThickNTB) \
    X(LayerThickLabel) X(LayerThickUnit) \
    /* InputFrame */ \
    X(InputFrame) X(InletFluidTempNTB) X(InletFluidTempLabel) X(InletFluidTempUnit) \
    X(InletFlowRateNTB) X(InletFlowRateLabel) X(InletFlowRateUnit) X(TempStorTopNTB) \
    X(TempStorTopLabel) X(TempStorTopUnit) X(AirTempNTB) X(AirTempLabel) X(AirTempUnit) \
    X(CircSwitchCB) X(CircSwitchLabel)

namespace Quorvanel {

// The numbers follow the list: BackButton is 0, NextButton is 1. Inserting or moving a name
// renumbers those after it, so a number is no lasting identity.
enum class Control {
// The trailing comma separates the enumerators and lets None follow the last one. The macro is
// undefined again so that it does not reach the files that include this header.
#define QUORVANEL_CONTROL_ENUMERATOR(name) name,
    QUORVANEL_CONTROLS(QUORVANEL_CONTROL_ENUMERATOR)
#undef QUORVANEL_CONTROL_ENUMERATOR
    None, // no control: a row without a label or unit
};
// None stands straight after the listed names, so its number is how many there are: three names
// would take 0 to 2 and None 3. An enumerator added after None would not be counted.
inline constexpr int ControlCount = int(Control::None);

// "BoreDepthNTB"
const char *controlName(Control control);

// A run of controls in a table.
struct ControlSpan
{
    // Not owned: the array pointed to must outlive the span. The defaults make an empty span,
    // whose begin and end are equal, so a loop over it does nothing.
    const Control *first = nullptr;
    int count = 0;

    const Control *begin() const { return first; }
    const Control *end() const { return first + count; }
};
// Takes N from the array's type, so the count follows when a table's row grows or shrinks.
template <int N>
constexpr ControlSpan span(const Control (&controls)[N])
{
    return {controls, N};
}

} // namespace Quorvanel
