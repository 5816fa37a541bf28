// The --help and --version texts of each program.
#pragma once
#include <string>

#include "screen/edition.h"

std::string UsageText(const Edition& edition);

// The --version line: the command, the version of the programs and the
// version the screens show, "e-wirlo 1.1.0 (E-WIRLO 2.0)".
std::string VersionText(const Edition& edition);
