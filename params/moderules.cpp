#include "moderules.h"

#include <cstring>

namespace Quorvanel {

Layout layoutOf(double mode)
{
    return mode > -12 && mode < 0 ? Layout::Detailed : Layout::Specified;
}

bool isConcentric(double mode)
{
    // Byte equality: a Mode that only prints as -11 must not pick the trio.
    const double concentric = -11.0;
    return std::memcmp(&mode, &concentric, sizeof mode) == 0;
}

ModeKind kindOf(double mode)
{
    if (mode >= 0)
        return ModeKind::Resistance;
    if (mode >= -10)
        return ModeKind::UTube;
    if (isConcentric(mode))
        return ModeKind::Concentric;
    return ModeKind::FileResistance;
}

int layerCountLine(Layout layout)
{
    return layout == Layout::Detailed ? 56 : 47;
}

} // namespace Quorvanel
