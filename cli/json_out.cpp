// JSON lines and HTML text: the escapes of each, in one place.
#include "cli/json_out.h"

#include <cstdio>

#include "platform/cp437.h"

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

}  // namespace

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  out.reserve(s.size() + 2);
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      js_Control(&out, c);
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string JsonCp437String(std::string_view cp437) {
  std::string out = "\"";
  out.reserve(cp437.size() + 2);
  for (const char ch : cp437) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      js_Control(&out, c);
    } else if (c < 0x80) {
      out += ch;
    } else {
      AppendUtf8(out, kCp437Glyph[c]);
    }
  }
  return out + "\"";
}

std::string Base64(std::string_view bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                       static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[(v >> shift) & 63];
  }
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

void JsonLine::Key(std::string_view key) {
  if (out_.size() > 1) out_ += ',';
  out_ += JsonString(key);
  out_ += ':';
}

JsonLine& JsonLine::Text(std::string_view key, std::string_view cp437) {
  Key(key);
  out_ += JsonCp437String(cp437);
  return *this;
}

JsonLine& JsonLine::Host(std::string_view key, std::string_view bytes) {
  Key(key);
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

std::string JsonLine::End() { return std::move(out_) + "}\n"; }

std::string HtmlEscaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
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
