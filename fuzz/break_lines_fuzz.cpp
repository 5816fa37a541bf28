// Fuzzes both line rules with the input as the work copy. For each rule the
// lines of the input fed in one piece are the reference; every other piece
// size must give the same lines, bytes behind the first end-of-text byte
// must change nothing, and every line must keep the layout the viewer and
// printing rely on. Once per rule the input also goes through BreakLines
// itself (work copy and line file in a scratch directory).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/scratch.h"
#include "issue/dbf.h"
#include "issue/prepare_text.h"
#include "platform/program_end.h"
#include "platform/files/temp_files.h"
#include "screen/edition.h"

namespace {

std::string fz_Lines(bool fill_rule, const uint8_t* data, size_t size, size_t piece) {
  LineBreaker b;
  StartLines(&b, fill_rule);
  std::string all;
  for (size_t at = 0; at < size; at += piece) {
    const size_t n = piece < size - at ? piece : size - at;
    const bool more = FeedLines(&b, data + at, static_cast<uint32_t>(n));
    all += b.out;
    b.out.clear();
    if (!more) break;
  }
  FinishLines(&b);
  all += b.out;
  if (all.size() != size_t{b.lines} * kLineRecordBytes) std::abort();
  return all;
}

void fz_CheckLayout(bool fill_rule, const std::string& all) {
  if (all.empty()) std::abort();  // never 0 lines
  for (size_t at = 0; at < all.size(); at += kLineRecordBytes) {
    const auto* l = reinterpret_cast<const uint8_t*>(all.data() + at);
    if (l[0] != ' ' || l[80] != 13 || l[81] != 10) std::abort();
    for (int c = 1; c < 80; ++c) {
      // Neither rule ever places the bytes that end a line or the text.
      if (l[c] == 13 || l[c] == kEndOfText) std::abort();
      // EWIRLO leaves out bytes 0 to 13 and never fills column 80.
      if (!fill_rule && (l[c] <= 13 || (c == 79 && l[c] != ' '))) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEnterScratch("lines");
  const size_t derived = size > 0 ? 1 + (data[0] | data[size - 1] << 8) % 1024 : 1;
  const size_t pieces[] = {1, 2, 3, 7, 77, 78, 79, 80, 81, 511, 512, 599, 600, 700, 701, derived};
  const auto* end_byte =
      size > 0 ? static_cast<const uint8_t*>(std::memchr(data, kEndOfText, size)) : nullptr;
  for (const bool fill_rule : {true, false}) {
    const std::string whole = fz_Lines(fill_rule, data, size, size > 0 ? size : 1);
    fz_CheckLayout(fill_rule, whole);
    for (const size_t piece : pieces)
      if (fz_Lines(fill_rule, data, size, piece) != whole) std::abort();
    if (end_byte != nullptr) {
      const size_t cut = static_cast<size_t>(end_byte - data) + 1;
      if (fz_Lines(fill_rule, data, cut, 5) != whole) std::abort();
    }

    g_edition = fill_rule ? &kMultiEdition : &kSingleEdition;
    FuzzWriteFile(TempFilePath(TempFile::kWorkCopy), {data, size});
    g_text.prepared_post = g_edition->no_post_prepared;
    uint16_t count = 0;
    try {
      count = BreakLines(0);
    } catch (const ProgramEnd&) {
      std::abort();  // the scratch files never fail
    }
    if (count * size_t{kLineRecordBytes} != whole.size() && count != 65535) std::abort();
    if (FuzzReadFile(TempFilePath(TempFile::kLineFile)) != whole) std::abort();
  }
  FuzzLeaveScratch();
  return 0;
}
