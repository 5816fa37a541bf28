// A name from outside the program (a file, a directory, an argument, a
// setting's value) as a person is shown it, on standard error, in wirlo's
// text on a terminal and on the screens: as it is when every character of
// it can be shown, else in the shell's $'...' form, as coreutils' ls and rm
// quote such names ($'\033]0;x\a.dbf'), so that no byte of it can act on
// the terminal and the name can be typed back into a shell.
#pragma once
#include <string>
#include <string_view>

#include "platform/text/host_charset.h"

// Whether every character of the name can be shown as it is in the charset:
// no control byte (00h-1Fh, 7Fh), no C1 control (80h-9Fh, or U+0080-U+009F
// in UTF-8), nothing that is not a character of the charset (bytes that are
// no UTF-8; any byte from 80h in ASCII).
bool NameIsPrintable(std::string_view name, CharsetKind cs);

// The name as it is when printable, else in the $'...' form.
std::string ShownNameIn(std::string_view name, CharsetKind cs);
// The same for the locale's charset.
std::string ShownName(std::string_view name);

// For messages that set a name in quotes ("unknown option '-x'"): 'name'
// when printable, else the $'...' form, which brings its own quotes.
std::string QuotedNameIn(std::string_view name, CharsetKind cs);
std::string QuotedName(std::string_view name);
