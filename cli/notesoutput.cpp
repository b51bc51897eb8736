/*
 * Writes consistency notes as text lines or a JSON array, and derived values as a JSON object.
 * quantity() gives the derived values and their SI forms one shape, a value with its unit.
 */
#include "notesoutput.h"

#include <QTextStream>

#include <algorithm>

namespace Quorvanel {

namespace {

// The unit is decoded as UTF-8, so signs beyond ASCII come through.
QJsonObject quantity(double value, const char *unit)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("unit"), QString::fromUtf8(unit)}};
}

} // namespace

void printNotes(const std::vector<Note> &notes, QTextStream &out)
{
    for (const Note &note : notes)
        out << "note: " << note.rule << ": " << note.message << '\n';
}

QJsonArray notesJson(const std::vector<Note> &notes)
{
    QJsonArray list;
    for (const Note &note : notes) {
        QJsonArray fields;
        for (const NoteField &field : note.fields)
            fields.append(fieldName(field));
        list.append(QJsonObject{{QStringLiteral("rule"), QLatin1String(note.rule)},
                                {QStringLiteral("kind"), kindName(note.kind)},
                                {QStringLiteral("fields"), fields},
                                {QStringLiteral("message"), note.message}});
    }
    return list;
}

QJsonObject derivedJson(const Derived &derived)
{
    QJsonObject object;
    for (const DerivedValue &value : derived.values) {
        QJsonObject entry = quantity(value.value, value.unit);
        // The key "si" is left out of an entry whose value has no SI form.
        if (value.si)
            entry.insert(QStringLiteral("si"), quantity(value.si->value, value.si->unit));
        object.insert(QLatin1String(value.name), entry);
    }
    QJsonObject si;
    for (const FieldSi &field : derived.si)
        si.insert(fieldName(field.field), quantity(field.si.value, field.si.unit));
    // Shares the object with the names of the derived values and is inserted last, so a derived
    // value named "si" would be overwritten.
    object.insert(QStringLiteral("si"), si);
    return object;
}

// False for an empty list.
bool anyImpossible(const std::vector<Note> &notes)
{
    return std::any_of(notes.begin(), notes.end(),
                       [](const Note &note) { return note.kind == NoteKind::Impossible; });
}

} // namespace Quorvanel
