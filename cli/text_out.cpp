// Text of the issue files on its way out.
#include "cli/text_out.h"

#include <cstdio>

#include "issue/prepare_text.h"
#include "platform/cp437.h"

std::string Shown(std::string_view cp437, bool utf8) { return utf8 ? Utf8FromCp437(cp437) : std::string(cp437); }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::vector<std::string> PostLines(std::span<const uint8_t> memo, const PostHeader& p) {
  const std::string bytes = PostLineBytes(memo, p.memo_block, p.block_count);
  std::vector<std::string> lines;
  lines.reserve(bytes.size() / kLineRecordBytes);
  for (std::size_t at = 0; at + kLineRecordBytes <= bytes.size(); at += kLineRecordBytes) {
    std::string line = bytes.substr(at, kLineColumns);
    BlankLineFeedColumn(line);
    lines.emplace_back(Trimmed(line));
  }
  return lines;
}

std::string TypeLetter(uint8_t post_type) {
  if (post_type >= 0x20 && post_type < 0x7F) return std::string(1, static_cast<char>(post_type));
  return Utf8FromCp437(std::string(1, static_cast<char>(post_type)));
}
