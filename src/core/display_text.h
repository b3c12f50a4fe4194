// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Text from a file or the user made safe to show on one line among other text.
namespace display_text {

// A card's name for a label, a title or a message: line and paragraph breaks,
// other control characters and the characters that open or close a
// direction-changing run become spaces (a run of them, one space), a lone half
// of a surrogate pair becomes U+FFFD, and the result is trimmed. Longer than
// `max_chars` characters as the reader counts them (an emoji, a flag or an
// accented letter is one), it is cut to max_chars - 1 of them and "…"; a
// name of more than 16 code units per allowed character (a letter under
// hundreds of combining marks) is cut too, between code points. A name with
// anything left is wrapped in
// U+2068 FIRST STRONG ISOLATE ... U+2069 POP DIRECTIONAL ISOLATE, so neither
// its own direction nor anything it leaves open turns the text after it
// around. Empty when nothing is left.
QString display_name(const QString &name, int max_chars);

} // namespace display_text
