// An archive of the posts that are hard to write as mail: long lines,
// lines that begin with "From ", control bytes, lone CR and LF, names and
// topics that need quoting or encoding, missing and damaged dates, the
// days the clocks change, answers to posts that are not there, a blank
// reference, a ring of answers, a post without text, an unknown type.
// The mail tests read it with real mail programs.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/issue_writer.h"

// The issues 1998-07 and 1998-08, by name, in order.
std::vector<std::pair<std::string, IssueFiles>> BuildMailEdgeArchive();
