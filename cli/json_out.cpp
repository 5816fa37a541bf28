// JSON lines and HTML text: the escapes of each, in one place.
#include "cli/json_out.h"

#include <cstdio>

#include "platform/text/cp437.h"

namespace {

// A character below 20h or DEL as JSON writes it.
void js_Control(std::string* out, unsigned char c) {
  switch (c) {
    case '\b':
      *out += "\\b";
      return;
    case '\f':
      *out += "\\f";
      return;
    case '\n':
      *out += "\\n";
      return;
    case '\r':
      *out += "\\r";
      return;
    case '\t':
      *out += "\\t";
      return;
    default: {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      *out += buf;
    }
  }
}

// The JSON string of s: quote, backslash and control bytes escaped, every
// other byte below 80h as it is, those above through high(out, byte).
template <typename High>
std::string js_String(std::string_view s, High high) {
  std::string out = "\"";
  out.reserve(s.size() + 2);
  for (const char ch : s) {
    // Where plain char is signed, a byte from 80h up would be negative and pass the test for
    // control characters; the cast keeps it in 80h-FFh.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      js_Control(&out, c);
    } else if (c < 0x80) {
      out += ch;
    } else {
      high(out, c);
    }
  }
  return out + "\"";
}

}  // namespace

std::string JsonString(std::string_view s) {
  // Bytes from 80h up go out as they came, so the result is valid JSON only if s is valid UTF-8.
  // Host tests for that before it calls this.
  return js_String(s, [](std::string& out, unsigned char c) { out += static_cast<char>(c); });
}

std::string JsonCp437String(std::string_view cp437) {
  // Only bytes from 80h up reach the glyph table here; js_String has dealt with the control bytes
  // and ASCII before that.
  return js_String(cp437, [](std::string& out, unsigned char c) { AppendUtf8(out, kCp437Glyph[c]); });
}

std::string Base64(std::string_view bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four digits for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8 digits,
  // padding included.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                       static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    // The 24 bits leave from the top in sixes: "Man" is 4D616Eh, which gives 19, 22, 5 and 46, so
    // "TWFu".
    for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[(v >> shift) & 63];
  }
  // One or two bytes are left over, the missing ones counting as zero bits: "M" gives "TQ==" and
  // "Ma" gives "TWE=".
  if (i < bytes.size()) {
    uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// On false, bytes may hold what was decoded before the bad character. Empty text is valid and
// gives no bytes.
bool FromBase64(std::string_view text, std::string* bytes) {
  bytes->clear();
  if (text.size() % 4 != 0) return false;
  uint32_t v = 0;
  int bits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    int d;
    if (c >= 'A' && c <= 'Z') d = c - 'A';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
    else if (c >= '0' && c <= '9') d = c - '0' + 52;
    else if (c == '+') d = 62;
    else if (c == '/') d = 63;
    else if (c == '=' && i + 2 >= text.size()) break;  // the padding at the end
    else return false;
    // bits counts the bits in v not yet put out: over a group of four digits it goes 6, 12 to 4,
    // 10 to 2, 8 to 0, which makes three bytes. Older bits stay above them in v; the mask below
    // cuts them off.
    v = (v << 6) | static_cast<uint32_t>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes->push_back(static_cast<char>((v >> bits) & 0xFF));
    }
  }
  return true;
}

namespace {

// A small reader of one JSON line, enough to take a field out of it.
struct js_Reader {
  // A view of the caller's line, which must outlive the reader.
  std::string_view s;
  std::size_t at = 0;

  void Blank() {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\r' || s[at] == '\n')) ++at;
  }
  // A mismatch passes over the blanks but leaves the character, so a caller can try one after
  // another, as Skip does with the closing bracket and then the comma.
  bool Eat(char c) {
    Blank();
    if (at >= s.size() || s[at] != c) return false;
    ++at;
    return true;
  }
  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  bool Hex4(uint32_t* v) {
    if (at + 4 > s.size()) return false;
    *v = 0;
    for (int k = 0; k < 4; ++k) {
      const int h = Hex(s[at++]);
      if (h < 0) return false;
      *v = *v << 4 | static_cast<uint32_t>(h);
    }
    return true;
  }
  // On false, out may hold part of the string and the reader stands where it failed; the callers
  // give up then and do not try again.
  bool String(std::string* out) {
    if (!Eat('"')) return false;
    out->clear();
    while (at < s.size()) {
      const char c = s[at++];
      if (c == '"') return true;
      // Bytes of multi-byte UTF-8 characters are 80h or more, so none of them can be taken for a
      // quote or a backslash.
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      if (at >= s.size()) return false;
      const char e = s[at++];
      switch (e) {
        case 'b': out->push_back('\b'); break;
        case 'f': out->push_back('\f'); break;
        case 'n': out->push_back('\n'); break;
        case 'r': out->push_back('\r'); break;
        case 't': out->push_back('\t'); break;
        case 'u': {
          uint32_t c1 = 0;
          if (!Hex4(&c1)) return false;
          if (c1 >= 0xD800 && c1 <= 0xDBFF && at + 1 < s.size() && s[at] == '\\' && s[at + 1] == 'u') {
            at += 2;
            uint32_t c2 = 0;
            if (!Hex4(&c2) || c2 < 0xDC00 || c2 > 0xDFFF) return false;
            c1 = 0x10000 + ((c1 - 0xD800) << 10) + (c2 - 0xDC00);
          }
          // What is still a surrogate here stood alone and has no UTF-8 form. A joined pair is at
          // least 10000h and passes.
          if (c1 >= 0xD800 && c1 <= 0xDFFF) return false;
          if (c1 < 0x10000) {
            AppendUtf8(*out, static_cast<char32_t>(c1));
          } else {
            // The four-byte form, for characters from 10000h up: 1F600h becomes F0 9F 98 80.
            out->push_back(static_cast<char>(0xF0 | (c1 >> 18)));
            out->push_back(static_cast<char>(0x80 | ((c1 >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((c1 >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (c1 & 0x3F)));
          }
          break;
        }
        default: out->push_back(e);  // " \\ /
      }
    }
    return false;
  }
  // Any value, passed over.
  bool Skip(int depth = 0) {
    Blank();
    // The depth limit keeps a deeply nested line from using up the stack, as each level is a call
    // of Skip.
    if (at >= s.size() || depth > 64) return false;
    std::string unused;
    if (s[at] == '"') return String(&unused);
    if (s[at] == '{' || s[at] == '[') {
      const char close = s[at] == '{' ? '}' : ']';
      ++at;
      // An empty object or array has to be seen here, since the loop expects a value first.
      if (Eat(close)) return true;
      for (;;) {
        if (close == '}' && (!String(&unused) || !Eat(':'))) return false;
        if (!Skip(depth + 1)) return false;
        if (Eat(close)) return true;
        if (!Eat(',')) return false;
      }
    }
    while (at < s.size() && std::string_view(",}] \t\r\n").find(s[at]) == std::string_view::npos) ++at;
    // A number, true, false or null ends before its delimiter, which stays for the caller's Eat.
    return true;
  }
};

}  // namespace

// Of several fields with the same name the first one counts, and the line is not read beyond it.
bool JsonBytesField(std::string_view object, std::string_view key, std::string* bytes) {
  js_Reader r{object};
  if (!r.Eat('{')) return false;
  if (r.Eat('}')) return false;
  for (;;) {
    std::string name;
    if (!r.String(&name) || !r.Eat(':')) return false;
    // The name is compared with its escapes undone, so key is given as plain bytes.
    if (name == key) {
      r.Blank();
      if (r.at < r.s.size() && r.s[r.at] == '"') return r.String(bytes);
      // {"bytes":"<base64>"}
      std::string inner, b64;
      // The || chain reads the tokens in order and stops at the first that does not fit; the
      // object must hold "bytes" and nothing else.
      if (!r.Eat('{') || !r.String(&inner) || inner != "bytes" || !r.Eat(':') || !r.String(&b64) || !r.Eat('}'))
        return false;
      return FromBase64(b64, bytes);
    }
    if (!r.Skip()) return false;
    // A closing brace here means that no field had the key.
    if (r.Eat('}') || !r.Eat(',')) return false;
  }
}

void JsonLine::Key(std::string_view key) {
  // out_ starts as the opening brace alone, so a length of 1 means that no field is written yet
  // and no comma is due.
  if (out_.size() > 1) out_ += ',';
  out_ += JsonString(key);
  out_ += ':';
}

JsonLine& JsonLine::Text(std::string_view key, std::string_view cp437) {
  Key(key);
  out_ += JsonCp437String(cp437);
  return *this;
}

JsonLine& JsonLine::TextList(std::string_view key, const std::vector<std::string>& cp437) {
  Key(key);
  out_ += '[';
  for (std::size_t k = 0; k < cp437.size(); ++k) {
    if (k > 0) out_ += ',';
    out_ += JsonCp437String(cp437[k]);
  }
  out_ += ']';
  return *this;
}

JsonLine& JsonLine::Host(std::string_view key, std::string_view bytes) {
  Key(key);
  // Base64 digits include neither quote nor backslash, so they need no escaping.
  if (IsUtf8(bytes)) out_ += JsonString(bytes);
  else out_ += "{\"bytes\":\"" + Base64(bytes) + "\"}";
  return *this;
}

JsonLine& JsonLine::Utf8(std::string_view key, std::string_view utf8) {
  Key(key);
  out_ += JsonString(utf8);
  return *this;
}

JsonLine& JsonLine::Utf8OrNull(std::string_view key, std::string_view utf8) {
  return utf8.empty() ? Null(key) : Utf8(key, utf8);
}

JsonLine& JsonLine::Number(std::string_view key, int64_t n) {
  Key(key);
  out_ += std::to_string(n);
  return *this;
}

JsonLine& JsonLine::Bool(std::string_view key, bool b) {
  Key(key);
  out_ += b ? "true" : "false";
  return *this;
}

JsonLine& JsonLine::Null(std::string_view key) {
  Key(key);
  out_ += "null";
  return *this;
}

// Moves the text out of the object, so this must be the last call on it.
std::string JsonLine::End() { return std::move(out_) + "}\n"; }

std::string HtmlEscaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      // Each input character is looked at once, so the & of a reference just written is not
      // escaped again: "a<b" gives "a&lt;b".
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}
