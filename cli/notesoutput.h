#pragma once

#include "derived.h"
#include "notes.h"

#include <QJsonArray>
#include <QJsonObject>

class QTextStream;

namespace Quorvanel {

// How the command line shows the consistency notes and derived values.

// One line per note: "note: RULE-ID: message".
void printNotes(const std::vector<Note> &notes, QTextStream &out);
// [{"rule", "kind", "fields", "message"}], fields named as --print names them.
QJsonArray notesJson(const std::vector<Note> &notes);
// {"BoreSpacing": {"value", "unit"}, ..., "si": {"StorThermCond": {"value", "unit"}, ...}}
QJsonObject derivedJson(const Derived &derived);
bool anyImpossible(const std::vector<Note> &notes);

} // namespace Quorvanel
