/*
 * Finds the fixed display row of a Mode kind: an ID string where it has one, and two lists of
 * control names separated by blanks.
 */
#include "binding.h"

namespace {

constexpr const char *PipeToPipeRow =
    "GrndHXConfLabel HXConfCB PipePipeHtTransLabel PipePipeHtTransNTB";
constexpr const char *UTubeTrio =
    "OutRadUTubeLabel OutRadUTubeNTB InRadUTubeLabel InRadUTubeNTB CentCentLabel CenCenHfDisNTB";
constexpr const char *ConcentricTrio =
    "OutRadInPipeLabel OutRadInPipeNTB InRadInPipeLabel InRadInPipeNTB InRadOutPipeLabel InRadOutPipeNTB";

// The rows must keep the order of ModeKind, because kindDisplay uses the kind's number as the
// index.
const KindDisplay Displays[] = {
    {ModeKind::Resistance, nullptr, PipeToPipeRow, ""},
    {ModeKind::UTube, "ID_UTUBE", UTubeTrio, ConcentricTrio},
    {ModeKind::Concentric, "ID_CONCTUBE", ConcentricTrio, "ModeNTB OutRadUTubeLabel OutRadUTubeNTB "
     "InRadUTubeLabel InRadUTubeNTB CentCentLabel CenCenHfDisNTB"},
    {ModeKind::FileResistance, nullptr, "", PipeToPipeRow},
};

} // namespace

const KindDisplay &kindDisplay(ModeKind kind)
{
    return Displays[int(kind)];
}
