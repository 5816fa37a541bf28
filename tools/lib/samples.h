// The bundled sample archive: three issues of the forum (1997-01 to
// 1997-03) with posts of our own in every main category, and a big issue
// for the benchmark. Made from a fixed seed, so every run writes the same
// bytes.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/issue_writer.h"

// The three issues of the archive, by name, in order.
std::vector<std::pair<std::string, IssueFiles>> BuildSampleArchive();

// One issue of count posts (at most 999 per category), spread over the
// catalogue like the archive's issues.
IssueFiles BuildBigIssue(const std::string& name, uint32_t count);
