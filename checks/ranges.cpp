#include "ranges.h"

#include <iterator>

namespace Quorvanel {

namespace {

// Thermal properties of the subsurface as tabulated in VDI 4640 Part 1
// (2010), "Thermal use of the underground", table of rocks and soils: the
// bounds enclose every listed soil and rock, from dry peat and dry sand (about
// 0.2 to 0.4 W/(m·K), 0.5 MJ/(m³·K)) to quartzite, rock salt and anhydrite
// (6 to 7.7 W/(m·K)) and water-filled ground (up to water's 4.2 MJ/(m³·K)),
// rounded outward. Water-saturated soils and grouts start at about
// 0.5 W/(m·K); a conductivity below that is more often a value in W/(m·K)
// entered where the file wants kJ/hr m K.
constexpr PhysicalRange Ranges[] = {
    {Quantity::GroundConductivity, 0.2, 8.0},
    {Quantity::GroundHeatCapacity, 0.5, 4.2},
    {Quantity::WetConductivity, 0.5, 8.0},
};

constexpr bool inOrder()
{
    for (int i = 0; i < int(std::size(Ranges)); ++i) {
        if (int(Ranges[i].quantity) != i)
            return false;
    }
    return true;
}
static_assert(inOrder(), "one range per quantity, in the order of Quantity");

} // namespace

const PhysicalRange &physicalRange(Quantity quantity)
{
    return Ranges[int(quantity)];
}

} // namespace Quorvanel
