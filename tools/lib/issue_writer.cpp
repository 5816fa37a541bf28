// Placeholder until the issue writer lands.
#include "tools/lib/issue_writer.h"

IssueFiles BuildIssue(const std::vector<SamplePost>&, const IssueWriteOptions&) { return {}; }
bool WriteIssue(const std::string&, const IssueFiles&, const std::string&) { return false; }
