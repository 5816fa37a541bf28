// Damaged issues, one table: each case is an issue pair (or a directory of
// them) damaged in one way, read by both editions the way a user reads it:
// the issue choice, the analysis, and every post's text prepared as the
// viewer prepares it. Each case names its outcome: a refusal with its
// message, a normal read of so many posts, or the run-time error report.
// Whatever the damage, the program never crashes or hangs (the sanitizer
// build runs this too) and never changes a byte of an issue file.
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "browse/catalogue.h"
#include "issue/analysis.h"
#include "issue/issue_state.h"
#include "issue/prepare_text.h"
#include "issue/select.h"
#include "issue/store.h"
#include "platform/platform.h"
#include "platform/files/temp_files.h"
#include "support/screen_test.h"
#include "tools/lib/issue_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "1997-05";
constexpr uint32_t kPosts = 5;

// The keyboard of these runs: it types the script, then the fallback key
// for ever (Enter closes every error box), and keeps the screen the program
// showed each time it asked. A program that keeps asking is stopped.
struct BoxLog {
  static inline std::vector<std::string> screens;
  static inline std::deque<uint8_t> script;
  static inline uint8_t fallback = 13;
  static uint8_t Read() {
    std::string s;
    for (int y = 1; y <= 25; ++y) s += RowText(y) + "\n";
    screens.push_back(s);
    if (screens.size() > 200) throw KeysExhausted{};
    if (script.empty()) return fallback;
    const uint8_t key = script.front();
    script.pop_front();
    return key;
  }
  static bool Showed(const std::string& text) {
    for (const std::string& s : screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
};

// Posts in three categories, texts of 200 to 1000 letters (or short ones).
std::vector<SamplePost> Posts(uint32_t n = kPosts, bool short_texts = false) {
  std::vector<SamplePost> posts;
  for (uint32_t i = 0; i < n; ++i) {
    SamplePost p;
    p.type = "IFA"[i % 3];
    p.category = static_cast<uint16_t>(1000 + 10 * (i % 3));
    p.number = static_cast<uint16_t>(i + 1);
    p.pseudonym = "Leser " + std::to_string(i);
    p.topic = "Thema " + std::to_string(i);
    p.text = std::string(short_texts ? 1 : 200 * (i % kPosts + 1), static_cast<char>('a' + i % 26)) +
             "\r\nEnde\r\n";
    posts.push_back(p);
  }
  return posts;
}

void SetU16(std::string& s, std::size_t at, uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}

// Overwrites a record's memo field (offsets 26-35) with ten characters.
void SetMemoField(IssueFiles& f, uint32_t r, const std::string& ten) {
  f.dbf.replace(DbfRecordOffset(f.dbf, r) + 26, 10, ten);
}

struct Outcome {
  enum Kind { kRefused, kRead, kRunTimeError, kEnded } kind;
  std::string message;   // a text of an error box shown (any kind; empty: none checked)
  uint32_t posts;        // kRead: posts read in all issues, EWIRLO ...
  uint32_t posts_multi;  // ... and E-WIRLO
  int code;              // kRunTimeError: the DOS error number
};
Outcome Refused(std::string m) { return {Outcome::kRefused, std::move(m), 0, 0, 0}; }
Outcome Read(uint32_t n) { return {Outcome::kRead, "", n, n, 0}; }
Outcome RunTime(int code) { return {Outcome::kRunTimeError, "", 0, 0, code}; }
// The program ended through the exit path after a box with this text.
Outcome EndedAfter(std::string m) { return {Outcome::kEnded, std::move(m), 0, 0, 0}; }

struct Case {
  std::string what;
  std::function<void(const ScratchDir&)> make;  // writes the files
  bool choose;                                  // through the issue choice (else named on the command line)
  Outcome outcome;
  // E-WIRLO's keys in the issue choice, before ESC ends it: an Enter for
  // each issue to choose and for each error box of the discovery.
  std::string choice_keys = {};
};

class DamagedIssuesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    g_issue_exit_path = nullptr;  // the exit path ends the run with code 0
    g_category_index = CategoryIndex;
  }
  void TearDown() override {
    FreeIssueMemory();
    ScreenTest::TearDown();
  }

  // Every file of the directory with its bytes.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir()->path()))
      if (e.is_regular_file())
        files[e.path().filename().string()] = dir()->Read(e.path().filename().string());
    return files;
  }

  void Prepare(const Edition& e) {
    UseEdition(e);
    InstallHeadless();
    ResetIssueState();
    g_platform.read_key_byte = &BoxLog::Read;
    BoxLog::screens.clear();
    BoxLog::script.clear();
    BoxLog::fallback = 13;
    g_text = TextBuffer{};
    g_store.spare_slot_count = 16;
    if (e.multi_issue) {
      g_store.working_area.assign(kWorkingAreaBytes, 0);
      g_issue.post_table = reinterpret_cast<PostPlace*>(g_store.working_area.data() + kPostTableOffset);
      g_issue.max_posts = kMaxPostsCap;
    }
  }

  // The issue choice takes every issue offered (E-WIRLO: as many as it may,
  // then ESC; EWIRLO: the first), the analysis follows, and each post's
  // text is prepared. Returns the posts read in all issues.
  uint32_t Journey(const Edition& e, const Case& c, std::vector<std::string>* refused) {
    std::vector<std::string> names{kName};
    if (c.choose) {
      if (e.multi_issue) {
        BoxLog::script.assign(c.choice_keys.begin(), c.choice_keys.end());
        BoxLog::fallback = 27;
        SelectIssues();
        BoxLog::script.clear();
        BoxLog::fallback = 13;
        names.assign(g_issue.issue_list.begin() + 1,
                     g_issue.issue_list.begin() + 1 + g_issue.loaded_issue_count);
      } else {
        ChooseIssue();
        names = {g_issue.current_issue_name};
      }
    }
    uint32_t read = 0;
    for (const std::string& name : names) {
      g_issue.current_issue_name = name;
      if (!AnalyseIssue()) {
        refused->push_back(name);
        continue;
      }
      g_text.prepared_post = e.no_post_prepared;
      for (uint16_t i = 0; i < g_issue.post_count; ++i) {
        g_text.current_post_header = Post(i);
        PrepareText(i);
        EXPECT_GE(g_text.line_count, 1);
        EXPECT_EQ(fs::file_size(TempFilePath(TempFile::kLineFile)) % kLineRecordBytes, 0u);
      }
      read += g_issue.post_count;
      FreeIssueMemory();
    }
    return read;
  }

  void Check(const Case& c) {
    for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
      SCOPED_TRACE(c.what + std::string(" in ") + e->program_name);
      for (const auto& entry : fs::directory_iterator(dir()->path())) fs::remove_all(entry.path());
      c.make(*dir());
      const auto before = Files();
      Prepare(*e);
      std::vector<std::string> refused;
      uint32_t read = 0;
      Outcome::Kind kind = Outcome::kRead;
      int code = 0;
      try {
        read = Journey(*e, c, &refused);
        if (!refused.empty()) kind = Outcome::kRefused;
      } catch (const ProgramEnd& end) {
        kind = end.runtime_error ? Outcome::kRunTimeError : Outcome::kEnded;
        code = end.exit_code;
      } catch (const KeysExhausted&) {
        ADD_FAILURE() << "the program keeps asking for keys";
        continue;
      }
      EXPECT_EQ(kind, c.outcome.kind);
      if (!c.outcome.message.empty()) {
        EXPECT_TRUE(BoxLog::Showed(c.outcome.message)) << "no box with: " << c.outcome.message;
      }
      if (c.outcome.kind == Outcome::kRead) {
        EXPECT_EQ(read, e->multi_issue ? c.outcome.posts_multi : c.outcome.posts);
      }
      if (c.outcome.kind == Outcome::kEnded) {
        EXPECT_EQ(code, 0);
      }
      if (c.outcome.kind == Outcome::kRunTimeError) {
        EXPECT_EQ(code, c.outcome.code);
      }
      // The issue files are only read.
      auto after = Files();
      for (TempFile temp : {TempFile::kWorkCopy, TempFile::kLineFile}) after.erase(TempFilePath(temp));
      EXPECT_TRUE(after == before) << "an issue file changed";
    }
  }
};

std::function<void(const ScratchDir&)> Pair(const IssueFiles& f) {
  return [f](const ScratchDir& d) {
    d.Write(std::string(kName) + ".DBF", f.dbf);
    d.Write(std::string(kName) + ".DBT", f.dbt);
  };
}

TEST_F(DamagedIssuesTest, EveryDamageHasItsOutcome) {
  const IssueFiles good = BuildIssue(Posts());
  const uint32_t header = DbfRecordOffset(good.dbf, 0);
  const uint32_t last = DbfRecordOffset(good.dbf, kPosts - 1);
  std::vector<Case> cases;
  auto add = [&](std::string what, const IssueFiles& f, const Outcome& o) {
    cases.push_back({std::move(what), Pair(f), false, o});
  };

  add("intact", good, Read(kPosts));

  // Header damage.
  for (std::size_t cut : {0, 1, 4, 8, 11}) {
    IssueFiles f = good;
    f.dbf.resize(cut);
    add(".DBF cut to " + std::to_string(cut) + " bytes", f, Refused("ist zu kurz für eine Ausgabe !"));
  }
  {
    IssueFiles f = good;
    f.dbf.resize(header - 1);  // inside the field descriptors
    add(".DBF cut inside its header", f, Refused("Kopflänge reicht über das Dateiende !"));
  }
  {
    IssueFiles f = good;
    SetU16(f.dbf, 8, 65535);
    add("header length beyond the file", f, Refused("Kopflänge reicht über das Dateiende !"));
  }
  for (uint32_t reclen : {0u, 1u, 331u}) {
    IssueFiles f = good;
    SetU16(f.dbf, 10, reclen);
    add("record length " + std::to_string(reclen), f,
        Refused("Satzlänge " + std::to_string(reclen) + " statt mindestens 332 !"));
  }
  {
    // A record length of 333 misplaces every record after the first by
    // one more byte: the fields read wrongly, but every read stays inside.
    IssueFiles f = good;
    SetU16(f.dbf, 10, 333);
    add("record length one too long", f, Read(static_cast<uint32_t>((f.dbf.size() - header - 1) / 333)));
  }
  {
    IssueFiles f = good;
    for (int i = 4; i < 8; ++i) f.dbf[static_cast<std::size_t>(i)] = '\xFF';
    add("stored record count 4294967295", f, Read(kPosts));
  }
  {
    // Flips in the version byte, the date and the field descriptors: bytes
    // the readers never look at.
    IssueFiles f = good;
    std::mt19937 rng(1997);
    for (int i = 0; i < 40; ++i) {
      std::size_t at = std::uniform_int_distribution<std::size_t>(12, header - 1)(rng);
      f.dbf[at] = static_cast<char>(f.dbf[at] ^ (1 << (rng() % 8)));
    }
    f.dbf[0] = static_cast<char>(f.dbf[0] ^ 0x40);
    add("random flips in the header", f, Read(kPosts));
  }
  {
    // Flips anywhere in the records: numbers and texts go wrong, the count
    // stays.
    IssueFiles f = good;
    std::mt19937 rng(2026);
    for (int i = 0; i < 200; ++i) {
      std::size_t at = std::uniform_int_distribution<std::size_t>(header, f.dbf.size() - 2)(rng);
      f.dbf[at] = static_cast<char>(f.dbf[at] ^ (1 << (rng() % 8)));
    }
    add("random flips in the records", f, Read(kPosts));
  }

  // The last record cut off at each of its field boundaries: the record
  // is not counted, the others read normally.
  for (uint32_t boundary :
       {1u,   9u,   10u,  18u,  22u,  23u,  26u,  36u,  37u,  61u,  81u,  111u, 141u, 144u, 149u,
        179u, 199u, 219u, 239u, 241u, 291u, 316u, 318u, 321u, 323u, 324u, 328u, 329u, 331u}) {
    IssueFiles f = good;
    f.dbf.resize(last + boundary);
    add("last record cut at offset " + std::to_string(boundary), f, Read(kPosts - 1));
  }
  {
    // Cut right behind a record: without the end-of-file byte the last
    // whole record is not counted either (the old readers' rule).
    IssueFiles f = good;
    f.dbf.resize(last);
    add("cut at a record start", f, Read(kPosts - 2));
  }
  {
    IssueFiles f = good;
    f.dbf.resize(header + 1);
    add("no record at all", f, Read(0));
  }

  // Memo file damage.
  for (std::size_t n : {0, 1, 2, 3}) {
    IssueFiles f = good;
    f.dbt.resize(n);
    add(".DBT of " + std::to_string(n) + " bytes", f, Read(kPosts));
  }
  {
    IssueFiles f = good;
    f.dbt.resize(f.dbt.size() / 2);
    add(".DBT cut in half", f, Read(kPosts));
  }
  {
    IssueFiles f = good;
    for (int i = 0; i < 4; ++i) f.dbt[static_cast<std::size_t>(i)] = '\xFF';  // next free block 4294967295
    add("next free block far beyond the file", f, Read(kPosts));
  }
  {
    // Memo pointers far beyond the file, at the 16-bit end, negative, in
    // hex, and running backwards (block counts near 65536).
    IssueFiles f = good;
    SetMemoField(f, 0, "     65535");
    SetMemoField(f, 1, "     $FFFF");
    SetMemoField(f, 2, "        -1");
    SetMemoField(f, 3, "9999999999");
    SetMemoField(f, 4, "         1");
    add("wild memo pointers", f, Read(kPosts));
  }
  {
    IssueWriteOptions reversed;
    reversed.memo_in_record_order = false;
    IssueFiles f = BuildIssue(Posts(), reversed);
    add("texts stored in reverse order", f, Read(kPosts));
  }
  {
    IssueFiles f = good;
    for (std::size_t at = 512; at < f.dbt.size(); ++at)
      if (f.dbt[at] == '\x1A') f.dbt[at] = 'x';  // no text ends
    add("no end-of-text byte anywhere", f, Read(kPosts));
  }
  {
    IssueFiles f = BuildIssue(Posts(kMaxPostsCap + 1, true));
    cases.push_back({"4001 posts", Pair(f), false, EndedAfter("enthält 4001 Beiträge.")});
  }

  // The issue made by another program's dBASE writer, whole and with its
  // .DBT swapped for one of another issue.
  const std::string fixture = std::string(WIRLO_SOURCE_DIR) + "/tests/fixtures/independent/1996-12";
  auto slurp = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  const IssueFiles independent{slurp(fixture + ".dbf"), slurp(fixture + ".dbt")};
  ASSERT_FALSE(independent.dbf.empty());
  add("independent writer's issue", independent, Read(5));
  add("independent .DBF with another .DBT", IssueFiles{independent.dbf, good.dbt}, Read(5));

  // Missing and unreadable files.
  cases.push_back({"named issue without its .DBT",
                   [&](const ScratchDir& d) { d.Write(std::string(kName) + ".DBF", good.dbf); }, false,
                   RunTime(2)});
  cases.push_back({"named issue without any file", [](const ScratchDir&) {}, false, RunTime(2)});
  cases.push_back({"a directory named like a .DBF",
                   [&](const ScratchDir& d) {
                     fs::create_directory(d.path() + "/" + kName + ".DBF");
                     d.Write(std::string(kName) + ".DBT", good.dbt);
                   },
                   false, Refused("ist keine lesbare Datei !")});

  // Directories of many issues, through the issue choice.
  auto many = [&](int n) {
    return [&, n](const ScratchDir& d) {
      for (int i = 1; i <= n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d-%02d", 1990 + i / 10, i % 10 + 1);
        ASSERT_TRUE(WriteIssue(name, good, d.path()));
      }
    };
  };
  // E-WIRLO chooses 16 of the 24 (the others are refused with a beep),
  // EWIRLO opens the first.
  Outcome all16 = Read(kPosts);
  all16.posts_multi = 16 * kPosts;
  cases.push_back({"24 issues in one directory", many(24), true, all16, std::string(24, '\r')});
  cases.push_back({"30 issues in one directory", many(30), true,
                   EndedAfter("Alles über 24 Ausgaben bitte archivieren/löschen")});
  Outcome one = Read(kPosts);
  one.message = "fehlt die";
  cases.push_back({"an issue without its .DBT among others",
                   [&](const ScratchDir& d) {
                     ASSERT_TRUE(WriteIssue("1997-06", good, d.path()));
                     d.Write("1997-07.DBF", good.dbf);
                   },
                   true, one, "\r\r"});

  for (const Case& c : cases) Check(c);
}

}  // namespace
