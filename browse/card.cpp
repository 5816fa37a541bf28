// The contributor card. Reads g_list's current post and g_issue (current
// issue name, post table); opens, reads and closes the issue's .DBF itself.
// No state of its own.
#include "browse/card.h"

#include <cstring>

#include "browse/post_list.h"
#include "issue/dbf.h"
#include "issue/issue_state.h"
#include "platform/text/cp437.h"
#include "platform/files/dosfile.h"
#include "platform/program_end.h"
#include "screen/toolkit.h"

namespace {

// Record offsets 1 to 331 are read; byte k of the buffer is offset k.
constexpr uint32_t kCardBytes = 331;
constexpr uint32_t kOffPseudonym = 37, kLenPseudonym = 24;

struct CardField {
  const char* label;  // UTF-8
  uint32_t offset, width;
};

// Rows 8 to 16, in screen order.
constexpr CardField kCardFields[] = {
    {"Vorname", 61, 20}, {"Name", 81, 30},     {"Straße", 111, 30},  {"Land", 141, 3}, {"PLZ", 144, 5},
    {"Ort", 149, 30},    {"Telefon", 179, 20}, {"Vermerk", 199, 20}, {"Fax", 219, 20},
};

// Reads record offsets 1 .. 331 of the post's record into rec[1 ..]. The
// record's place comes from this issue's own header: with issues of
// different record layouts loaded at once, the header of another issue
// would point into the wrong bytes.
void card_ReadRecord(uint16_t record_index, uint8_t (&rec)[kCardBytes + 1]) {
  DosFile f;
  DosCheck(DosOpenRead(g_issue.current_issue_name + ".dbf", &f));
  DbfHeader h{};
  DosCheck(DbfReadHeader(f, &h));
  const uint32_t pos = h.data_start + uint32_t{record_index} * h.record_length;
  DosCheck(DosSeek(f, pos));
  uint32_t got = 0;
  DosCheck(DosRead(f, rec + 1, kCardBytes, &got));
  // A file that ends inside the record was cut short.
  if (got != kCardBytes) RunTimeError(kDosDiskReadError);
  DosCheck(DosClose(f));
}

std::string_view card_Bytes(const uint8_t* rec, uint32_t offset, uint32_t width) {
  return {reinterpret_cast<const char*>(rec) + offset, width};
}

}  // namespace

void ShowContributorCard() {
  uint8_t rec[kCardBytes + 1] = {};
  card_ReadRecord(Post(g_list.current_post).record_index, rec);

  const bool mono = IsMonochrome();
  const uint8_t fill = mono ? 0x0F : 0x5B;
  OpenFrame(18, 7, 62, 17, U'§'_cp, 0xDE, fill);  // a border of § in blinking yellow

  int y = 8;
  for (const CardField& f : kCardFields) WriteAt(20, y++, fill, Cp437FromUtf8(f.label));

  // The pseudonym is centred by its count of non-zero bytes, framed by a
  // blank on each side, in white on magenta on every display.
  int n = 0;
  for (uint32_t k = 0; k < kLenPseudonym; ++k) n += rec[kOffPseudonym + k] != 0;
  WriteAt(39 - n / 2, 7, 0x5F, " ");
  WriteGlyphs(card_Bytes(rec, kOffPseudonym, static_cast<uint32_t>(n)));
  WriteText(" ");

  // The values exactly as stored, every byte as its glyph: a control byte
  // in an address field never acts on the screen.
  y = 8;
  for (const CardField& f : kCardFields)
    WriteGlyphsAt(31, y++, mono ? 0x0F : 0x5E, card_Bytes(rec, f.offset, f.width));

  ShowContinueMarker(36, 17, 0x5B);
  WaitKey();
  RestoreArea(18, 7, 62, 17);
}
