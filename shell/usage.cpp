// The --help text: usage, keys in short, exit codes, settings.
#include "shell/usage.h"

std::string UsageText(const Edition& e) {
  std::string name = e.command_name;
  std::string s;
  s += "Usage: " + name + " [ISSUE]\n";
  s += "       " + name + " --help | --version\n\n";
  s += e.multi_issue ? "Reads up to 16 issues of the ZEK reader forum at once.\n"
                     : "Reads one issue of the ZEK reader forum at a time.\n";
  s += "Each issue is a dBASE III pair ISSUE.DBF / ISSUE.DBT in the current directory,\n";
  s += "for example 1997-01.DBF and 1997-01.DBT; ISSUE is its name without extension.\n\n";
  return s;
}
