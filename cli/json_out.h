// The writers of wirlo's machine-readable text: one JSON object a line, its
// fields typed by where their bytes come from, and the HTML escape of text
// for pages. A post's text is code page 437 and becomes its characters; a
// path or file name is the host's bytes and stays those bytes; numbers,
// truth values and null are written as they are.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One JSON object, written field by field in the order given:
//   JsonLine().Host("label", label).Number("line", 3).Text("text", line).End()
// gives {"label":"1997-03-1000-005","line":3,"text":"..."} and a line end.
class JsonLine {
 public:
  JsonLine() : out_("{") {}
  // Text from an issue file (code page 437): each byte as its Unicode
  // character, a control byte (00h-1Fh, 7Fh) as a JSON escape (\t, \u001b).
  JsonLine& Text(std::string_view key, std::string_view cp437);
  // Bytes of the host (a path, a file name, an issue name or a label made of
  // one): a string when they are valid UTF-8, else {"bytes":"<base64>"} in
  // place of the string, so that every line stays valid JSON and the exact
  // bytes come back.
  JsonLine& Host(std::string_view key, std::string_view bytes);
  // Text of the program's own, UTF-8 already (a date, a type letter).
  JsonLine& Utf8(std::string_view key, std::string_view utf8);
  // The same, or null when it is empty (a date the record does not give).
  JsonLine& Utf8OrNull(std::string_view key, std::string_view utf8);
  // Texts from an issue file, as an array of strings.
  JsonLine& TextList(std::string_view key, const std::vector<std::string>& cp437);
  JsonLine& Number(std::string_view key, int64_t n);
  JsonLine& Bool(std::string_view key, bool b);
  JsonLine& Null(std::string_view key);
  // The object closed, with its line end.
  std::string End();

 private:
  void Key(std::string_view key);
  std::string out_;
};

// A JSON string (quotes included) of UTF-8 text: quote, backslash and the
// control characters escaped.
std::string JsonString(std::string_view utf8);
// The same of code page 437 text, as JsonLine::Text writes it.
std::string JsonCp437String(std::string_view cp437);
// Standard base64 (RFC 4648, with padding), and back; false for text that
// is no base64.
std::string Base64(std::string_view bytes);
bool FromBase64(std::string_view text, std::string* bytes);

// A field of one JSON object (a line of wirlo's --json) as the bytes it
// stands for: a string (its escapes undone, \u as UTF-8), or an object
// {"bytes":"<base64>"} as JsonLine::Host writes bytes that are no UTF-8.
// False when the line is no object, has no such field at the top, or the
// field is neither.
bool JsonBytesField(std::string_view object, std::string_view key, std::string* bytes);

// UTF-8 text for an HTML page: & < > " and ' as character references, so
// that it is safe both in an element and in a quoted attribute.
std::string HtmlEscaped(std::string_view utf8);
