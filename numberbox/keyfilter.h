#pragma once

#include <QString>

namespace Quorvanel {

// Whether a character typed at caret position `caret` into `text` may be
// inserted. Backspace (8) always passes.
bool keyPasses(char16_t character, int caret, const QString &text);

// The character that a typed one stands for: a comma is taken as the decimal
// point, since no number here holds a comma.
char16_t decimalPointFor(char16_t character);

// The number at the start of `text`: blanks, tabs and line feeds ignored
// anywhere, an optional sign, digits, at most one "." and digits. 0 when none.
double leadingNumber(const QString &text);

} // namespace Quorvanel
