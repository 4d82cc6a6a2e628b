#pragma once

namespace forms {

// The window and its pictures ask for Tahoma and Verdana; where a face is missing, the
// closest free face from Debian's packages stands in. Safe to call more than once.
void installFontSubstitutes();

} // namespace forms
