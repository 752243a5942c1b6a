#pragma once
// Reading a number field of the window. A field holds a decimal integer, optionally with blanks or
// tabs before and after it; only the first 31 characters of the text count. A leading minus is
// refused for the unsigned field, an empty text in every field. A number that does not fit the
// member's 32-bit type is refused as well, rather than clamped to the nearest value.

#include <QString>
#include <cstdint>

namespace talvex::app {

/// Characters of a field's text that are read; the rest is ignored.
inline constexpr int kFieldReadLength = 31;

bool ParseSignedField(const QString& text, int32_t* value);
bool ParseUnsignedField(const QString& text, uint32_t* value);

}  // namespace talvex::app
