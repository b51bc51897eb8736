#pragma once

#include "notes.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace Quorvanel {

// Values worked out from a parameter set, to judge a change at once: the
// geometry of the store and the ground, and each heat value in SI.

struct SiValue
{
    double value;
    const char *unit; // UTF-8
};
// The SI equivalent of a field's value where its unit is one of the file's
// kJ-based heat units (conductivity, heat capacity, the resistance that Mode
// holds in a file of the resistance kind); nothing otherwise.
std::optional<SiValue> siEquivalent(FieldKey key, double value, ModeKind kind);

struct DerivedValue
{
    const char *name;  // "StorageRadius", the key in the command line's JSON
    const char *label; // "Storage radius"
    double value;
    const char *unit;
    std::optional<SiValue> si;
};

struct FieldSi
{
    NoteField field;
    double value; // in the file's unit
    SiValue si;
};

struct Derived
{
    std::vector<DerivedValue> values; // only those the set gives
    std::vector<FieldSi> si;          // every field of the kind with a heat unit
};
// A value that needs one of `missing`, the values whose lines the file lacks,
// is left out rather than worked out from their 0.
Derived deriveValues(const ParameterSet &set, ModeKind kind, const QList<Param> &missing = {});

// The number of U-tubes that the model takes from the field's value.
int wholeTubeCount(double shownCount);

} // namespace Quorvanel
