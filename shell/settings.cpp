// Checks the environment's choices against the table of settings and their
// values. Reads the environment only.
#include "shell/settings.h"

#include <cstdlib>
#include <cstring>

#include "platform/files/shown_name.h"

namespace {

struct Setting {
  const char* name;
  const char* values[5];  // null ends the list
};

const Setting kSettings[] = {
    {"WIRLO_COLOURS", {"vga", "terminal", nullptr}},  // platform/term/caps.cpp
    {"WIRLO_PRINT_CHARSET", {"cp437", "utf-8", nullptr}},  // platform/print/printer_host.cpp
};

}  // namespace

bool SettingsValid(std::string& why) {
  for (const Setting& s : kSettings) {
    const char* v = std::getenv(s.name);
    if (v == nullptr || *v == '\0') continue;
    std::string allowed;
    bool known = false;
    for (const char* const* a = s.values; *a != nullptr; ++a) {
      known = known || std::strcmp(v, *a) == 0;
      allowed += (allowed.empty() ? "" : a[1] == nullptr ? " or " : ", ") + std::string(*a);
    }
    if (!known) {
      why = "unknown value " + QuotedName(v) + " of " + s.name + " (" + allowed + ")";
      return false;
    }
  }
  return true;
}
