/*
 * Gives each Mode kind its borehole picture and the groups of controls to show and hide, from one
 * constant table indexed by the enum's value.
 */
#include "kinddisplay.h"

namespace Quorvanel {

namespace {

using C = Control;

constexpr Control PipeToPipeRow[] = {C::GrndHXConfLabel, C::HXConfCB, C::PipePipeHtTransLabel,
                                     C::PipePipeHtTransNTB};
// These controls and the concentric tube ones stand in the same three places of the borehole
// frame, so a kind that shows one set must hide the other.
constexpr Control UTubeControls[] = {C::OutRadUTubeLabel, C::OutRadUTubeNTB, C::InRadUTubeLabel,
                                 C::InRadUTubeNTB, C::CentCentLabel, C::CenCenHfDisNTB};
constexpr Control ConcentricTubeControls[] = {C::OutRadInPipeLabel, C::OutRadInPipeNTB, C::InRadInPipeLabel,
                                      C::InRadInPipeNTB, C::InRadOutPipeLabel, C::InRadOutPipeNTB};
constexpr Control ModeField[] = {C::ModeNTB};
// An assignment number has no unit.
constexpr Control ResistanceUnit[] = {C::SpecModeUnit};

// Entries must stand in the order of ModeKind's values, as kindDisplay does not compare the kind
// member.
const KindDisplay Displays[] = {
    {ModeKind::Resistance, nullptr, span(PipeToPipeRow), {}},
    {ModeKind::UTube, "ID_UTUBE", span(UTubeControls), {span(ConcentricTubeControls)}},
    {ModeKind::Concentric, "ID_CONCTUBE", span(ConcentricTubeControls), {span(ModeField), span(UTubeControls)}},
    {ModeKind::FileResistance, nullptr, {}, {span(PipeToPipeRow), span(ResistanceUnit)}},
};

} // namespace

const KindDisplay &kindDisplay(ModeKind kind)
{
    return Displays[int(kind)];
}

} // namespace Quorvanel
