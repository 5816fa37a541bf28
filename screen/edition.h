// The two editions of the reader share one codebase. Each program installs
// its edition record at start; shared code asks it where the two differ
// (`if (g_edition->multi_issue)`), so both paths stand side by side.
#pragma once
#include <cstdint>

struct Edition {
  const char* program_name;  // "E-WIRLO" or "EWIRLO"
  const char* command_name;  // the executable: "e-wirlo" or "ewirlo"
  const char* version;       // the screens' version: "2.0" or "2.7"
  // E-WIRLO: up to 16 issues in the extended memory store, chain walks,
  // invert toggle, the Windows and XT notices, the printer error dialog.
  bool multi_issue;
  uint16_t no_post_prepared;  // 65000 or 65535
  int view_line_limit;        // lines the viewer holds: 4001 or 250
};

extern const Edition kMultiEdition;   // E-WIRLO
extern const Edition kSingleEdition;  // EWIRLO
extern const Edition* g_edition;
