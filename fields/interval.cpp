/*
 * Tests numbers against ranges of reals, words the ranges for messages and combines them into new
 * ones, with each open flag staying with its own end.
 */
#include "interval.h"

#include "numbertext.h"

#include <algorithm>
#include <cmath>

namespace Quorvanel {

bool Interval::contains(double value) const
{
    const bool aboveLowest = lowestOpen ? value > lowest : value >= lowest;
    const bool belowHighest = highestOpen ? value < highest : value <= highest;
    return aboveLowest && belowHighest;
}

QString Interval::text() const
{
    const QString low = generalText(lowest);
    const QString high = generalText(highest);
    if (std::isinf(highest))
        return lowestOpen ? QStringLiteral("more than %1").arg(low) : low + QLatin1String(" or more");
    if (std::isinf(lowest))
        return highestOpen ? QStringLiteral("less than %1").arg(high) : high + QLatin1String(" or less");
    if (!lowestOpen && !highestOpen)
        return lowest == highest ? low : QStringLiteral("from %1 to %2").arg(low, high);
    // From here on at least one end is open, so a closed high end means an open low one.
    if (!highestOpen)
        return QStringLiteral("more than %1 and at most %2").arg(low, high);
    if (!lowestOpen)
        return QStringLiteral("at least %1 and less than %2").arg(low, high);
    return QStringLiteral("more than %1 and less than %2").arg(low, high);
}

Interval between(double a, double b)
{
    return {std::min(a, b), false, std::max(a, b), false};
}

Interval negated(const Interval &range)
{
    // The ends swap places along with their open flags: [-10, 0) becomes (0, 10].
    return {-range.highest, range.highestOpen, -range.lowest, range.lowestOpen};
}

Interval intersected(const Interval &a, const Interval &b)
{
    Interval both = a;
    // On equal ends the open one wins, being the narrower. Disjoint ranges leave lowest above
    // highest, which contains nothing: 0 to 5 with 7 to 9 gives 7 to 5.
    if (b.lowest > both.lowest || (b.lowest == both.lowest && b.lowestOpen)) {
        both.lowest = b.lowest;
        both.lowestOpen = b.lowestOpen;
    }
    if (b.highest < both.highest || (b.highest == both.highest && b.highestOpen)) {
        both.highest = b.highest;
        both.highestOpen = b.highestOpen;
    }
    return both;
}

} // namespace Quorvanel
