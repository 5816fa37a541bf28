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
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "browse/catalogue.h"
#include "issue/analysis.h"
#include "issue/dbf.h"
#include "issue/issue_state.h"
#include "issue/prepare_text.h"
#include "issue/select.h"
#include "issue/store.h"
#include "platform/console.h"
#include "platform/temp_files.h"
#include "platform/headless.h"
#include "platform/program_end.h"
#include "screen/edition.h"

namespace {

// Posts whose text is prepared per run: enough to reach every kind of
// block count, few enough that a large table does not slow the fuzzer.
constexpr uint32_t kTextsPerRun = 48;

// The scratch directory is the current directory while an input runs, and
// the directory the fuzzer was started in is current again between inputs:
// libFuzzer reads and writes its corpus by the paths it was given.
int fz_scratch_fd = -1;
int fz_home_fd = -1;

void fz_EnterScratch() {
  if (fz_scratch_fd < 0) {
    char tmpl[] = "/tmp/wirlo-analysis-fuzz-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) std::abort();
    fz_scratch_fd = open(tmpl, O_RDONLY | O_DIRECTORY);
    fz_home_fd = open(".", O_RDONLY | O_DIRECTORY);
    if (fz_scratch_fd < 0 || fz_home_fd < 0) std::abort();
    static std::string cleanup = tmpl;
    std::atexit([] {
      for (const char* f : {"1997-01.DBF", "1997-01.DBT", "1997-03.DBF", "1997-03.DBT"})
        unlink((cleanup + "/" + f).c_str());
      for (const TempFileEntry& t : TempFiles()) unlink((cleanup + "/" + TempFilePath(t.file)).c_str());
      rmdir(cleanup.c_str());
    });
  }
  if (fchdir(fz_scratch_fd) != 0) std::abort();
}

void fz_LeaveScratch() {
  if (fchdir(fz_home_fd) != 0) std::abort();
}

void fz_Write(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string fz_Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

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
  const std::string lines = fz_Read(TempFilePath(TempFile::kLineFile));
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
      PrepareText(static_cast<uint16_t>(i), false);
    } catch (const ProgramEnd&) {
      std::abort();  // the issue's files are there and readable
    }
    fz_CheckLines();
  }
  FreeIssueMemory();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fz_EnterScratch();
  size_t dbf_size = size;
  const uint8_t* dbf_bytes = data;
  const uint8_t* dbt_bytes = data + size;
  size_t dbt_size = 0;
  if (size >= 4) {
    const uint32_t n = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
    dbf_bytes = data + 4;
    dbf_size = n < size - 4 ? n : size - 4;
    dbt_bytes = dbf_bytes + dbf_size;
    dbt_size = size - 4 - dbf_size;
  }
  const std::string dbf(reinterpret_cast<const char*>(dbf_bytes), dbf_size);
  const std::string dbt(reinterpret_cast<const char*>(dbt_bytes), dbt_size);
  const int64_t expected = fz_ExpectedRecords(dbf);
  const struct {
    const Edition* edition;
    const char* name;
  } runs[] = {{&kMultiEdition, "1997-03"}, {&kSingleEdition, "1997-01"}};
  for (const auto& run : runs) {
    const std::string name = run.name;
    fz_Write(name + ".DBF", dbf_bytes, dbf_size);
    fz_Write(name + ".DBT", dbt_bytes, dbt_size);
    fz_Run(*run.edition, name, expected);
    // The programs only read the issue files.
    if (fz_Read(name + ".DBF") != dbf || fz_Read(name + ".DBT") != dbt) std::abort();
    unlink((name + ".DBF").c_str());
    unlink((name + ".DBT").c_str());
  }
  fz_LeaveScratch();
  return 0;
}
