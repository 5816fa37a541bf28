// The post header: what the analysis keeps of each record of an issue's
// .DBF. Fields keep their names from the file layout; strings are
// length-counted, blanks kept. The record holds 94 bytes of fields; laid out
// at their natural alignment they fill a 96-byte place of the post table
// exactly (one pad byte behind post_type and one behind selection_mark take
// the place of the two free bytes at the end of the packed record). Nothing
// stores a header outside the program's memory, so only the size of a place
// matters, and no field is ever read through a misaligned reference.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct PostHeader {
  uint8_t post_type;       // 'I' info, 'F' question, 'A' answer, as found (0 in a blank header)
  uint16_t category;
  uint16_t post_number;
  uint16_t memo_block;     // first .DBT block of the text
  uint16_t block_count;    // blocks to read for the text
  uint8_t pseudonym_len;   // 24 (0 in a blank header)
  char pseudonym[24];
  uint8_t topic_len;       // 50 (0 in a blank header)
  char topic[50];
  uint8_t ref_issue;       // issue number (NN) of the answered post, 0 = none
  uint8_t ref_year;        // two-digit year: 90 and above 19xx, below 20xx
  uint16_t ref_category;
  uint16_t ref_number;
  uint8_t selection_mark;  // 0 .. 3, see the selection
  uint16_t record_index;   // 0-based record of the post in the .DBF
  bool operator==(const PostHeader&) const = default;  // field by field, not the padding
};

// A place of the post table (96 bytes, so place i of the working area lies
// at byte 232 + 96 * i).
struct PostPlace {
  PostHeader h;
};

static_assert(sizeof(PostHeader) == 96 && alignof(PostHeader) == 2, "a header fills its place");
static_assert(sizeof(PostPlace) == 96, "a post table place is 96 bytes");

// All numbers 0, both strings empty, type byte 0.
inline PostHeader BlankPostHeader() { return PostHeader{}; }

inline std::string_view Pseudonym(const PostHeader& p) {
  return std::string_view(p.pseudonym, p.pseudonym_len <= 24 ? p.pseudonym_len : 24);
}
inline std::string_view Topic(const PostHeader& p) {
  return std::string_view(p.topic, p.topic_len <= 50 ? p.topic_len : 50);
}
