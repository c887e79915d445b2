#pragma once

// Single-line boxes whose text goes into a settings file. A typed key never gives a control
// character, but pasted or dropped text can, and a NUL or line break in a value would end the
// file's text or start another key there.

class QLineEdit;

// From now on Box drops every control character that reaches its text, the caret staying behind
// what was inserted.
void StripControlCharacters(QLineEdit& Box);
