#pragma once

#include <QString>

#include <optional>

namespace Quorvanel {

// One value to set, from --set NAME=VALUE or from a document of --apply.
struct Assignment
{
    QString text;  // where it was given, for messages: "BoreDepth=120", "parameters.BoreDepth.value"
    QString name;  // as --print lists it
    QString value; // the value as given
    std::optional<double> number; // a document gives a number, not a text
    int source = 0; // 0: --set, where the last one wins; n: the n-th document
    bool sameAsFile = false; // a document's value that the file holds already
};

} // namespace Quorvanel
