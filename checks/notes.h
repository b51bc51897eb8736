#pragma once

#include "fieldtable.h"
#include "moderules.h"
#include "parameterset.h"

#include <QList>
#include <QString>

#include <vector>

namespace Quorvanel {

// Consistency notes: values that each field accepts but that together
// describe a borehole store that cannot be built, or one that is probably
// mistyped. They only inform; nothing is refused or changed because of them.

enum class NoteKind {
    Impossible, // the geometry cannot exist
    Unusual,    // possible, but most likely a mistake
};
// "impossible" or "unusual".
QString kindName(NoteKind kind);

// A field that a note is about. Param::StorageVolume stands for the borehole
// spacing, which its field shows; a layer array's field carries its layer
// (from 1).
struct NoteField
{
    FieldKey key;
    int layer = 0;

    bool operator==(const NoteField &other) const { return key == other.key && layer == other.layer; }
};
// The name the command line gives the field: "BoreRad", "BoreSpace", "LayerThick.2".
QString fieldName(const NoteField &field);
// The field's caption in the window: "Borehole Radius", "Thickness of Layer 2";
// Mode takes its kind's caption.
QString fieldLabel(const NoteField &field, ModeKind kind);

// The unit of the field's value as the note gives it; nullptr or "": none.
const char *noteFieldUnit(const NoteField &field, ModeKind kind);

struct Note
{
    const char *rule; // the rule's id, "pipe-wall"
    NoteKind kind;
    std::vector<NoteField> fields; // the first is the one to change
    QString message;
};

struct Rule
{
    const char *id;
    NoteKind kind;
    std::vector<FieldKey> reads; // every parameter and layer array the rule looks at
};
// Every rule, in the order in which notes are listed.
const std::vector<Rule> &rules();
const Rule *ruleById(const QString &id);

// The notes on `set`, read as a file of `kind`. A rule looks only at the
// fields that the window shows for that kind, so a value that no field of the
// kind collects never gives a note. `missing` are the values whose lines the
// file lacks: they read as 0, so a rule that reads one of them says nothing.
std::vector<Note> checkValues(const ParameterSet &set, ModeKind kind, const QList<Param> &missing = {});

} // namespace Quorvanel
