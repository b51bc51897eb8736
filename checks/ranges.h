#pragma once

#include <QString>

namespace Quorvanel {

// The physical ranges that the notes compare with, and the conversions of the
// file's heat units into SI.

enum class Quantity {
    GroundConductivity,  // soils and rocks, W/(m·K)
    GroundHeatCapacity,  // soils and rocks, MJ/(m³·K)
    WetConductivity,     // the least that saturated ground or grout has, W/(m·K)
};

struct PhysicalRange
{
    Quantity quantity;
    double min; // in SI: W/(m·K) or MJ/(m³·K)
    double max;
};
const PhysicalRange &physicalRange(Quantity quantity);

// The file's units and their SI counterparts.
inline constexpr const char *ConductivityUnit = "kJ/hr m K";
inline constexpr const char *HeatCapacityUnit = "kJ/m3 K";
inline constexpr const char *ResistanceUnit = "K h m/kJ";
inline constexpr const char *SiConductivityUnit = "W/(m\u00b7K)";
inline constexpr const char *SiHeatCapacityUnit = "MJ/(m\u00b3\u00b7K)";
inline constexpr const char *SiResistanceUnit = "m\u00b7K/W";

// 1 kJ/hr m K = 1000 J / 3600 s m K.
inline constexpr double KjPerHourPerWatt = 3.6;
inline constexpr double KjPerMj = 1000;

inline double toWatts(double kjPerHour) { return kjPerHour / KjPerHourPerWatt; }
inline double fromWatts(double watts) { return watts * KjPerHourPerWatt; }
inline double toMegajoules(double kilojoules) { return kilojoules / KjPerMj; }
inline double fromMegajoules(double megajoules) { return megajoules * KjPerMj; }

} // namespace Quorvanel
