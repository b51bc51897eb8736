#pragma once

#include "assignment.h"
#include "printedvalues.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>
#include <vector>

namespace Quorvanel {

// --apply: a document of --print --json, whole or in part, as values to set.

struct ApplyDocument
{
    QString path;
    QJsonObject root;
    int source = 1; // see Assignment::source
};

// Reads the document at `path` and checks its form. Nothing when it cannot
// be read or is not such a document; the reasons are in `refusals`.
std::optional<ApplyDocument> readApplyDocument(const QString &path, int source,
                                               QStringList &refusals);

// The values that `document` gives for a file whose values are `file`, those
// that the file holds already marked as such. A key
// that names no value, a value that is no number, and a unit or line that is
// not the file's are noted in `refusals`, each with its JSON path.
std::vector<Assignment> assignmentsOf(const ApplyDocument &document,
                                      const std::vector<PrintedValue> &file, double mode,
                                      QStringList &refusals);

} // namespace Quorvanel
