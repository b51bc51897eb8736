#include "kinddisplay.h"

namespace Quorvanel {

namespace {

using C = Control;

constexpr Control PipeToPipeRow[] = {C::GrndHXConfLabel, C::HXConfCB, C::PipePipeHtTransLabel,
                                     C::PipePipeHtTransNTB};
constexpr Control UTubeTrio[] = {C::OutRadUTubeLabel, C::OutRadUTubeNTB, C::InRadUTubeLabel,
                                 C::InRadUTubeNTB, C::CentCentLabel, C::CenCenHfDisNTB};
constexpr Control ConcentricTrio[] = {C::OutRadInPipeLabel, C::OutRadInPipeNTB, C::InRadInPipeLabel,
                                      C::InRadInPipeNTB, C::InRadOutPipeLabel, C::InRadOutPipeNTB};
constexpr Control ModeField[] = {C::ModeNTB};
// An assignment number has no unit.
constexpr Control ResistanceUnit[] = {C::SpecModeUnit};

const KindDisplay Displays[] = {
    {ModeKind::Resistance, nullptr, span(PipeToPipeRow), {}},
    {ModeKind::UTube, "ID_UTUBE", span(UTubeTrio), {span(ConcentricTrio)}},
    {ModeKind::Concentric, "ID_CONCTUBE", span(ConcentricTrio), {span(ModeField), span(UTubeTrio)}},
    {ModeKind::FileResistance, nullptr, {}, {span(PipeToPipeRow), span(ResistanceUnit)}},
};

} // namespace

const KindDisplay &kindDisplay(ModeKind kind)
{
    return Displays[int(kind)];
}

} // namespace Quorvanel
