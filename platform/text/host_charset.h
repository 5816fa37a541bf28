// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG, as the C
// library reads them), read once: what a terminal or a pipe of the user can
// take, for the names in messages, wirlo's text and the readers' screens.
#pragma once
#include <string>
#include <string_view>

// What a charset can show of the bytes 80h-FFh.
enum class CharsetKind : unsigned char {
  kUtf8,     // UTF-8: every character, encoded
  kEightBit, // ISO 8859 and its like: A0h-FFh are characters, 80h-9Fh C1 controls
  kAscii,    // C/POSIX, and every charset we do not know: 20h-7Eh only
};

// The locale's charset as nl_langinfo(CODESET) names it ("UTF-8",
// "ISO-8859-1", "ANSI_X3.4-1968" for C), and its kind.
const std::string& HostCodeset();
CharsetKind HostCharsetKind();

// The kind of a charset by its name.
CharsetKind CharsetKindOf(std::string_view codeset);
