#pragma once

#include <QString>

namespace Quorvanel {

// A range of reals; either end may be open or infinite.
struct Interval
{
    double lowest = 0;
    bool lowestOpen = false;
    double highest = 0;
    bool highestOpen = false;

    bool contains(double value) const;
    // "from 0 to 99999", "at least -10 and less than 0", "12 or more"
    QString text() const;

    bool operator==(const Interval &other) const
    {
        return lowest == other.lowest && lowestOpen == other.lowestOpen && highest == other.highest
               && highestOpen == other.highestOpen;
    }
    bool operator!=(const Interval &other) const { return !(*this == other); }
};

// The closed interval between two numbers in either order.
Interval between(double a, double b);
// The values whose negatives lie in `range`.
Interval negated(const Interval &range);
// The values that lie in both.
Interval intersected(const Interval &a, const Interval &b);

} // namespace Quorvanel
