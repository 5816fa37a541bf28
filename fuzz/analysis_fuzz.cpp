// Fuzzes the content analysis of a whole issue and the text preparation of
// its posts. The input is one issue pair: a 32-bit little-endian length, that
// many bytes of .DBF, the rest as .DBT (an input shorter than 4 bytes is a
// .DBF alone with an empty .DBT). The pair is written into a scratch
// directory, which is the current directory, and analysed by both editions
// on the headless platform: E-WIRLO as "1997-03" (ordered insertion), EWIRLO
// as "1997-01" (file order). An accepted issue must have the table the
// format promises, every post's text must break into lines, and neither
// program may change a byte of the issue files. A refusal comes with its
// error box; a run-time error report is allowed only where the host file
// system really failed, which never happens here.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "browse/catalogue.h"
#include "fuzz/scratch.h"
#include "issue/analysis.h"
#include "issue/dbf.h"
#include "issue/issue_state.h"
#include "issue/prepare_text.h"
#include "issue/select.h"
#include "issue/store.h"
#include "platform/screen/console.h"
#include "platform/headless.h"
#include "platform/program_end.h"
#include "platform/files/temp_files.h"
#include "screen/edition.h"

namespace {

// Posts whose text is prepared per run: enough to reach every kind of
// block count, few enough that a large table does not slow the fuzzer.
constexpr uint32_t kTextsPerRun = 48;

// The records the format gives for this .DBF, or -1 when its header refuses it.
int64_t fz_ExpectedRecords(const std::string& dbf) {
  if (dbf.size() < 12) return -1;
  DbfHeader h{};
  h.header_length = static_cast<uint16_t>(static_cast<uint8_t>(dbf[8]) | static_cast<uint8_t>(dbf[9]) << 8);
  h.record_length = static_cast<uint16_t>(static_cast<uint8_t>(dbf[10]) | static_cast<uint8_t>(dbf[11]) << 8);
  h.data_start = h.header_length + 1u;
  const auto size = static_cast<uint32_t>(dbf.size());
  if (DbfCheckHeader(h, size) != DbfProblem::kNone) return -1;
  return DbfRecordCount(size, h);
}

void fz_CheckTable(bool ordered, uint16_t count) {
  std::vector<bool> seen(count, false);
  uint32_t counted = 0;
  for (int i = 0; i < kCategoryCounters; ++i) counted += g_issue.category_post_counts[i];
  if (counted > count) std::abort();
  for (uint16_t i = 0; i < count; ++i) {
    const PostHeader& p = Post(i);
    if (p.record_index >= count || seen[p.record_index]) std::abort();
    seen[p.record_index] = true;
    if (!ordered && p.record_index != i) std::abort();
    if (p.pseudonym_len != 24 || p.topic_len != 50 || p.selection_mark != 0) std::abort();
    if (ordered && i > 0) {
      const PostHeader& q = Post(i - 1);
      if (q.category > p.category || (q.category == p.category && q.post_number > p.post_number))
        std::abort();
      // Equal posts keep their file order.
      if (q.category == p.category && q.post_number == p.post_number && q.record_index > p.record_index)
        std::abort();
    }
  }
}

// Every line of the line file is 80 characters and CR LF, and there are as
// many as the preparation counted (at least one).
void fz_CheckLines() {
  const std::string lines = FuzzReadFile(TempFilePath(TempFile::kLineFile));
  if (g_text.line_count == 0 || lines.size() % kLineRecordBytes != 0) std::abort();
  if (g_text.line_count != 65535 && lines.size() != size_t{g_text.line_count} * kLineRecordBytes)
    std::abort();
  for (size_t at = 0; at < lines.size(); at += kLineRecordBytes)
    if (lines[at + 80] != '\r' || lines[at + 81] != '\n') std::abort();
}

void fz_Run(const Edition& edition, const std::string& name, int64_t expected) {
  g_edition = &edition;
  InstallHeadless();
  ResetIssueState();
  g_category_index = CategoryIndex;
  g_issue_exit_path = nullptr;
  g_issue.current_issue_name = name;
  if (edition.multi_issue) {
    g_store.working_area.assign(kWorkingAreaBytes, 0);
    g_issue.post_table = reinterpret_cast<PostPlace*>(g_store.working_area.data() + kPostTableOffset);
    g_issue.max_posts = kMaxPostsCap;
  }
  // Enough keys for every error box the analysis may show.
  PushKeys(std::string(8, '\r'));
  bool accepted = false;
  try {
    accepted = AnalyseIssue();
  } catch (const ProgramEnd& e) {
    // Only too many posts ends the analysis, through the exit path.
    if (e.runtime_error || expected <= kMaxPostsCap) std::abort();
    return;
  } catch (const KeysExhausted&) {
    std::abort();  // the analysis waits for no key but an error box's
  }
  if (accepted != (expected >= 0)) std::abort();
  if (!accepted) return;
  if (g_issue.post_count != expected) std::abort();
  fz_CheckTable(g_issue.ordered_insertion, g_issue.post_count);

  g_text.prepared_post = edition.no_post_prepared;
  for (uint32_t i = 0; i < g_issue.post_count && i < kTextsPerRun; ++i) {
    g_text.current_post_header = Post(i);
    try {
      PrepareText(static_cast<uint16_t>(i));
    } catch (const ProgramEnd&) {
      std::abort();  // the issue's files are there and readable
    }
    fz_CheckLines();
  }
  FreeIssueMemory();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEnterScratch("analysis");
  const FuzzIssuePair pair = SplitIssuePair(data, size);
  const std::string dbf(pair.dbf.begin(), pair.dbf.end());
  const std::string dbt(pair.dbt.begin(), pair.dbt.end());
  const int64_t expected = fz_ExpectedRecords(dbf);
  const struct {
    const Edition* edition;
    const char* name;
  } runs[] = {{&kMultiEdition, "1997-03"}, {&kSingleEdition, "1997-01"}};
  for (const auto& run : runs) {
    const std::string name = run.name;
    FuzzWriteFile(name + ".DBF", pair.dbf);
    FuzzWriteFile(name + ".DBT", pair.dbt);
    fz_Run(*run.edition, name, expected);
    // The programs only read the issue files.
    if (FuzzReadFile(name + ".DBF") != dbf || FuzzReadFile(name + ".DBT") != dbt) std::abort();
    unlink((name + ".DBF").c_str());
    unlink((name + ".DBT").c_str());
  }
  FuzzLeaveScratch();
  return 0;
}
