#pragma once

#include <QString>

// Whether a character typed at caret position `caret` into `text` may be
// inserted. Backspace (8) always passes.
bool keyPasses(char16_t character, int caret, const QString &text);

// The number at the start of `text`: blanks, tabs and line feeds ignored
// anywhere, an optional sign, digits, at most one "." and digits. 0 when none.
double leadingNumber(const QString &text);
