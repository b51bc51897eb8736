/*
 * Looks up a control's name by its enumerator's number; both come from one list, in which None has
 * no entry.
 */
#include "controls.h"

namespace Quorvanel {

namespace {

const char *const Names[] = {
#define QUORVANEL_CONTROL_NAME(name) #name,
    QUORVANEL_CONTROLS(QUORVANEL_CONTROL_NAME)
#undef QUORVANEL_CONTROL_NAME
};
static_assert(sizeof(Names) / sizeof(Names[0]) == ControlCount, "one name per control");

} // namespace

const char *controlName(Control control)
{
    return Names[int(control)];
}

} // namespace Quorvanel
