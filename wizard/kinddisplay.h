#pragma once

#include "controls.h"
#include "fieldtable.h"
#include "moderules.h"

namespace Quorvanel {

// What the window shows around the fields for each Mode kind. The values
// themselves follow the field table's value steps; the Mode field's label
// takes the kind's caption.
struct KindDisplay
{
    ModeKind kind;
    const char *picture; // the resource the borehole picture shows; nullptr: none
    ControlSpan shown;
    ControlSpan hidden[2];
};
const KindDisplay &kindDisplay(ModeKind kind);

} // namespace Quorvanel
