// Replacing a file of the current directory whole: the new contents go
// into a temporary file beside it, which is renamed over the old file only
// once everything is written. A full disk or a directory we may not write
// leaves any old file as it was and no part of the new one behind.
#pragma once
#include <string>
#include <string_view>

#include "platform/dosfile.h"

struct FileReplacement {
  DosFile temp;  // written with DosWrite
  std::string temp_name;
  std::string final_name;  // the host name the file gets
};

// Starts the replacement of name, a plain name without a directory part
// (one with "/" is refused with 3, path not found). 0 or a DOS error.
int DosReplaceBegin(std::string_view name, FileReplacement* r);
// Puts the written file in place of the old one. On an error the temporary
// file is gone and the old file untouched.
int DosReplaceCommit(FileReplacement* r);
// Gives up: the temporary file is removed.
void DosReplaceAbandon(FileReplacement* r);
