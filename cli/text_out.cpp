// Text of the issue files on its way out.
#include "cli/text_out.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "issue/prepare_text.h"
#include "platform/text/cp437.h"
#include "platform/text/host_charset.h"
#include "platform/files/shown_name.h"

namespace {

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr): iconv_open's failure

// UTF-8 into the locale's charset, transliterated where it lacks a
// character. One a thread: the search threads format their own lines, and
// an iconv descriptor keeps state.
struct to_Converter {
  iconv_t cd = iconv_open((HostCodeset() + "//TRANSLIT").c_str(), "UTF-8");
  to_Converter() = default;
  to_Converter(const to_Converter&) = delete;
  to_Converter& operator=(const to_Converter&) = delete;
  ~to_Converter() {
    if (cd != kNoIconv) iconv_close(cd);
  }
};

// The length of the UTF-8 character at the start of s (the glyphs are
// valid UTF-8 of our own making).
std::size_t to_CharLength(const char* s, std::size_t left) {
  const auto b = static_cast<unsigned char>(*s);
  const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  return n < left ? n : left;
}

void to_AppendInLocale(std::string& out, const std::string& utf8) {
  if (utf8.empty()) return;
  thread_local to_Converter conv;
  if (conv.cd == kNoIconv) {
    // A charset iconv does not know: ASCII, ? for the rest.
    for (std::size_t i = 0; i < utf8.size();) {
      const std::size_t n = to_CharLength(&utf8[i], utf8.size() - i);
      out += n == 1 ? utf8[i] : '?';
      i += n;
    }
    return;
  }
  iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(utf8.data());
  std::size_t left = utf8.size();
  char buf[512];
  for (;;) {
    char* o = buf;
    std::size_t room = sizeof buf;
    const std::size_t r = left > 0 ? iconv(conv.cd, &in, &left, &o, &room) : iconv(conv.cd, nullptr, nullptr, &o, &room);
    const int why = errno;
    out.append(buf, static_cast<std::size_t>(o - buf));
    if (r != static_cast<std::size_t>(-1)) {
      if (left == 0) break;
      continue;
    }
    if (why == E2BIG) continue;
    // A character that even the transliteration lacks.
    out += '?';
    const std::size_t n = to_CharLength(in, left);
    in += n;
    left -= n;
  }
}

bool to_Control(unsigned char b) { return b < 0x20 || b == 0x7F; }

// cat -v's notation: ^[ for ESC, ^? for DEL, M-^[ for 9Bh.
void to_AppendCaret(std::string& out, unsigned char b) {
  if (b >= 0x80) {
    out += "M-";
    b = static_cast<unsigned char>(b - 0x80);
  }
  out += '^';
  out += b == 0x7F ? '?' : static_cast<char>(b + 0x40);
}

bool to_Utf8(const TextForm& form) {
  return form.charset == TextCharset::kUtf8 ||
         (form.charset == TextCharset::kLocale && HostCharsetKind() == CharsetKind::kUtf8);
}

}  // namespace

std::string Shown(std::string_view cp437, const TextForm& form) {
  if (to_Utf8(form)) return Utf8FromCp437(cp437);
  std::string out;
  out.reserve(cp437.size());
  if (form.charset == TextCharset::kCp437) {
    for (char ch : cp437) {
      const auto b = static_cast<unsigned char>(ch);
      if (form.terminal && (to_Control(b) || (b >= 0x80 && b < 0xA0)))
        to_AppendCaret(out, b);
      else
        out += ch;
    }
    return out;
  }
  // The locale's charset: the runs of glyphs through iconv, the control
  // bytes between them as they are or in caret notation. Byte 0 is the
  // blank the screen shows there.
  std::string glyphs;
  for (char ch : cp437) {
    const auto b = static_cast<unsigned char>(ch);
    if (b != 0 && to_Control(b)) {
      to_AppendInLocale(out, glyphs);
      glyphs.clear();
      if (form.terminal)
        to_AppendCaret(out, b);
      else
        out += ch;
    } else {
      AppendUtf8(glyphs, kCp437Glyph[b]);
    }
  }
  to_AppendInLocale(out, glyphs);
  return out;
}

std::string ShownHostName(std::string_view name, const TextForm& form) {
  if (!form.terminal) return std::string(name);
  return ShownNameIn(name, to_Utf8(form) ? CharsetKind::kUtf8 : HostCharsetKind());
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::vector<std::string> PostLines(std::span<const uint8_t> memo, const PostHeader& p, std::vector<uint8_t>* own_from) {
  const std::string bytes = PostLineBytes(memo, p.memo_block, p.block_count);
  std::vector<std::string> lines;
  lines.reserve(bytes.size() / kLineRecordBytes);
  if (own_from != nullptr) own_from->clear();
  for (std::size_t at = 0; at + kLineRecordBytes <= bytes.size(); at += kLineRecordBytes) {
    std::string line = bytes.substr(at, kLineColumns);
    if (own_from != nullptr) own_from->push_back(line[1] == '\n' ? 2 : 1);
    BlankLineFeedColumn(line);
    lines.emplace_back(Trimmed(line));
  }
  return lines;
}

std::vector<std::string> PostLines(std::span<const uint8_t> memo, const PostHeader& p) {
  return PostLines(memo, p, nullptr);
}

std::string TypeLetter(uint8_t post_type) {
  if (post_type >= 0x20 && post_type < 0x7F) return std::string(1, static_cast<char>(post_type));
  return Utf8FromCp437(std::string(1, static_cast<char>(post_type)));
}
