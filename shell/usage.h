// The --help text of each program.
#pragma once
#include <string>

#include "screen/edition.h"

std::string UsageText(const Edition& edition);
