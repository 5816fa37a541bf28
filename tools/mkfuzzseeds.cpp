// Writes the seed corpus of the issue reader's fuzz target: issue pairs from
// the issue writer, each as one input (a 32-bit length, the .DBF, the .DBT).
//   mkfuzzseeds DIR        (normally fuzz/corpus/dbf)
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lib/issue_writer.h"

namespace {

// Builds one small set of four posts and turns it into ten issues, each with a different layout or
// a different kind of damage. Layout variants come from writer options; damaged ones are built
// normally and then have their bytes cut or overwritten. All are built in memory before the first
// file is written.
std::vector<SamplePost> SeedPosts() {
  std::vector<SamplePost> posts;
  const char types[] = {'F', 'A', 'I', 'A'};
  for (uint16_t i = 0; i < 4; ++i) {
    SamplePost p;
    p.type = types[i];
    // Integer division puts two posts in each category: i = 0, 1 give 2230 and i = 2, 3 give 2240.
    p.category = static_cast<uint16_t>(2230 + 10 * (i / 2));
    p.number = static_cast<uint16_t>(i + 1);
    p.pseudonym = "Seed \x84\x94\x81";
    p.topic = "Thema " + std::to_string(i);
    p.town = "K\x94ln";
    if (p.type == 'A') {
      // These four values point at the first post, number 1 in category 2230.
      p.ref_issue = 1;
      p.ref_year = 97;
      p.ref_category = 2230;
      p.ref_number = 1;
    }
    p.text = i == 2 ? std::string(1100, 'x') + "\r\n" : "Text " + std::to_string(i) + "\r\nZeile 2\r\n";
    posts.push_back(p);
  }
  return posts;
}

bool WriteSeed(const std::string& path, const IssueFiles& f) {
  std::string blob(4, '\0');
  const uint32_t n = static_cast<uint32_t>(f.dbf.size());
  // Low byte first on any host: a .DBF of 300 bytes (0x12C) gives 2C 01 00 00.
  for (int i = 0; i < 4; ++i) blob[static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
  blob += f.dbf + f.dbt;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(blob.data(), static_cast<std::streamsize>(blob.size()));
  return out.good();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkfuzzseeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::vector<SamplePost> posts = SeedPosts();
  IssueWriteOptions plain, no_eof, reversed, wide, deleted;
  no_eof.final_eof_byte = false;
  reversed.memo_in_record_order = false;
  wide.record_length = 520;
  wide.extra_header_bytes = 1000;
  deleted.mark_first_deleted = true;
  std::vector<SamplePost> blank = posts;
  blank[3].no_memo = true;
  IssueFiles short_header = BuildIssue(posts);
  // Ends between the two bytes of the record length at offsets 10 and 11.
  short_header.dbf.resize(11);
  IssueFiles zero_length = BuildIssue(posts);
  zero_length.dbf[10] = zero_length.dbf[11] = '\0';
  IssueFiles cut = BuildIssue(posts);
  // The subtraction is unsigned and would wrap below 700 bytes; the 1102-byte third text keeps the
  // .DBT longer.
  cut.dbt.resize(cut.dbt.size() - 700);  // the last text runs into the end of the file
  const struct {
    const char* name;
    IssueFiles files;
  } seeds[] = {
      {"plain", BuildIssue(posts, plain)},       {"no_eof_byte", BuildIssue(posts, no_eof)},
      {"memo_reversed", BuildIssue(posts, reversed)}, {"wide_records", BuildIssue(posts, wide)},
      {"deleted_first", BuildIssue(posts, deleted)},  {"blank_memo", BuildIssue(blank)},
      {"empty_issue", BuildIssue({})},           {"memo_cut_short", cut},
      {"short_header", short_header},            {"zero_record_length", zero_length},
  };
  // DIR must already exist, since ofstream creates no directories. A failure leaves the earlier
  // seeds in place.
  for (const auto& s : seeds) {
    if (!WriteSeed(dir + "/" + s.name, s.files)) {
      std::fprintf(stderr, "mkfuzzseeds: cannot write %s/%s\n", dir.c_str(), s.name);
      return 1;
    }
  }
  return 0;
}
