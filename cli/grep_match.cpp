// The patterns of wirlo grep: fixed strings searched byte for byte in the
// code page 437 text (folded first with -i), regular expressions by PCRE2
// over the text as UTF-8 characters, and the literal every match needs,
// which lets the search pass over the issues and posts without it.
#include "cli/grep_match.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstring>

#include "cli/cli.h"
#include "platform/text/cp437.h"
#include "search/criteria.h"
#include "search/word_search.h"

struct GrepRegex {
  pcre2_code* code = nullptr;
  GrepRegex() = default;
  GrepRegex(const GrepRegex&) = delete;
  GrepRegex& operator=(const GrepRegex&) = delete;
  ~GrepRegex() { pcre2_code_free(code); }
};

namespace {

// The letters -w counts, in code page 437: ü ä ö, Ü Ä Ö, ß.
constexpr unsigned char kWordLetters[] = {0x81, 0x84, 0x94, 0x9A, 0x8E, 0x99, 0xE1};
// The same as a PCRE2 class body, in UTF-8.
constexpr const char* kWordClass = "A-Za-z0-9_\xC3\xBC\xC3\xA4\xC3\xB6\xC3\x9C\xC3\x84\xC3\x96\xC3\x9F";

// Code page 437 text as UTF-8 characters (not the screen's glyphs: a
// control byte stays that byte, so CR LF are line ends); starts[i] is where
// byte i begins, starts[size] the end.
void gm_Utf8(std::string_view cp437, std::string* out, std::vector<std::size_t>* starts) {
  out->clear();
  out->reserve(cp437.size() + cp437.size() / 8);
  if (starts != nullptr) starts->clear();
  for (const char ch : cp437) {
    const auto c = static_cast<unsigned char>(ch);
    if (starts != nullptr) starts->push_back(out->size());
    if (c < 0x80) out->push_back(ch);
    else AppendUtf8(*out, kCp437Glyph[c]);
  }
  if (starts != nullptr) starts->push_back(out->size());
}

// A pattern as typed, as UTF-8: as it is when it is UTF-8, else its bytes
// taken as code page 437.
std::string gm_TypedUtf8(std::string_view typed) {
  if (IsUtf8(typed)) return std::string(typed);
  std::string out;
  gm_Utf8(typed, &out, nullptr);
  return out;
}

bool gm_WordAround(std::string_view text, std::size_t at, std::size_t len) {
  const bool before = at > 0 && GrepWordByte(static_cast<unsigned char>(text[at - 1]));
  const bool after = at + len < text.size() && GrepWordByte(static_cast<unsigned char>(text[at + len]));
  return !before && !after;
}

// The fixed strings' matches in text (folded already with -i), as ranges;
// all of them, or only whether there is one.
bool gm_Fixed(const GrepMatcher& m, std::string_view text, std::vector<std::pair<std::size_t, std::size_t>>* ranges) {
  bool any = false;
  for (const std::string& f : m.fixed) {
    if (f.empty()) {
      if (ranges == nullptr) return true;
      any = true;
      continue;
    }
    for (std::size_t at = text.find(f); at != std::string_view::npos; at = text.find(f, at + 1)) {
      if (m.set.whole_word && !gm_WordAround(text, at, f.size())) continue;
      if (ranges == nullptr) return true;
      any = true;
      ranges->emplace_back(at, at + f.size());
    }
  }
  return any;
}

pcre2_match_data* gm_MatchData() {
  struct Data {
    pcre2_match_data* d = pcre2_match_data_create(1, nullptr);
    ~Data() { pcre2_match_data_free(d); }
  };
  thread_local Data data;
  return data.d;
}

// Merges ranges into ones in order and apart.
void gm_Merge(std::vector<std::pair<std::size_t, std::size_t>>* r) {
  std::sort(r->begin(), r->end());
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (const auto& x : *r) {
    if (!out.empty() && x.first <= out.back().second) out.back().second = std::max(out.back().second, x.second);
    else out.push_back(x);
  }
  *r = std::move(out);
}

// One UTF-8 character's length from its first byte.
std::size_t gm_CharLen(unsigned char b) { return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4; }

// How a quantifier at p begins: 0 none, 1 the item may be left out (?, *,
// {0...}), 2 it stays (+, {n...} with n > 0); *len its length.
int gm_Quantifier(std::string_view p, std::size_t at, std::size_t* len) {
  if (at >= p.size()) return 0;
  std::size_t n = 0;
  int kind = 0;
  if (p[at] == '?' || p[at] == '*') {
    n = 1;
    kind = 1;
  } else if (p[at] == '+') {
    n = 1;
    kind = 2;
  } else if (p[at] == '{') {
    std::size_t k = at + 1;
    std::size_t digits = 0;
    bool zero = true;
    while (k < p.size() && p[k] >= '0' && p[k] <= '9') {
      zero = zero && p[k] == '0';
      ++k;
      ++digits;
    }
    bool comma = false;
    if (k < p.size() && p[k] == ',') {
      comma = true;
      ++k;
      while (k < p.size() && p[k] >= '0' && p[k] <= '9') ++k;
    }
    // {,n} is a literal to older PCRE2 and {0,n} to newer: either way the
    // item before it cannot be counted on.
    if ((digits == 0 && !comma) || k >= p.size() || p[k] != '}') return 0;  // a literal {
    n = k + 1 - at;
    kind = zero ? 1 : 2;
  } else {
    return 0;
  }
  if (at + n < p.size() && (p[at + n] == '?' || p[at + n] == '+')) ++n;  // lazy, possessive
  *len = n;
  return kind;
}

// The end of a class that starts at p[at] == '['; npos when it has none.
std::size_t gm_ClassEnd(std::string_view p, std::size_t at) {
  std::size_t k = at + 1;
  if (k < p.size() && p[k] == '^') ++k;
  if (k < p.size() && p[k] == ']') ++k;
  for (; k < p.size(); ++k) {
    if (p[k] == '\\') ++k;
    else if (p[k] == '[' && k + 1 < p.size() && p[k + 1] == ':') {
      const std::size_t e = p.find(":]", k + 2);
      if (e == std::string_view::npos) return e;
      k = e + 1;
    } else if (p[k] == ']') {
      return k;
    }
  }
  return std::string_view::npos;
}

// The end of a group that starts at p[at] == '('; npos when it has none.
std::size_t gm_GroupEnd(std::string_view p, std::size_t at) {
  int depth = 0;
  for (std::size_t k = at; k < p.size(); ++k) {
    if (p[k] == '\\') {
      ++k;
    } else if (p[k] == '[') {
      k = gm_ClassEnd(p, k);
      if (k == std::string_view::npos) return k;
    } else if (p[k] == '(') {
      ++depth;
    } else if (p[k] == ')' && --depth == 0) {
      return k;
    }
  }
  return std::string_view::npos;
}

// The longest run of characters that every match of the alternative holds;
// false when the alternative is beyond this look.
bool gm_AlternativeLiteral(std::string_view p, std::string* best) {
  std::string run;
  best->clear();
  auto end_run = [&] {
    if (run.size() > best->size()) *best = run;
    run.clear();
  };
  for (std::size_t at = 0; at < p.size();) {
    const char c = p[at];
    std::string ch;  // a literal character, when the item is one
    std::size_t next = at + 1;
    if (c == '\\') {
      if (at + 1 >= p.size()) return false;
      const auto e = static_cast<unsigned char>(p[at + 1]);
      if ((e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z') || (e >= '0' && e <= '9')) {
        // Only the escapes that stand alone: the others take arguments.
        if (std::strchr("bBdDwWsSAzZG", e) == nullptr) return false;
        next = at + 2;
      } else {
        ch = p.substr(at + 1, gm_CharLen(e));
        next = at + 1 + ch.size();
      }
    } else if (c == '[') {
      const std::size_t e = gm_ClassEnd(p, at);
      if (e == std::string_view::npos) return false;
      next = e + 1;
    } else if (c == '(') {
      // Options and verbs ((?i), (*UTF)) change how the rest is read.
      if (at + 1 < p.size() && (p[at + 1] == '*' || (p[at + 1] == '?' && (at + 2 >= p.size() || p[at + 2] != ':'))))
        return false;
      const std::size_t e = gm_GroupEnd(p, at);
      if (e == std::string_view::npos) return false;
      next = e + 1;
    } else if (c == ')' || c == '|' || c == '?' || c == '*' || c == '+') {
      return false;  // nothing to quantify, or not at the top
    } else if (c == '.' || c == '^' || c == '$') {
      next = at + 1;
    } else {
      ch = p.substr(at, gm_CharLen(static_cast<unsigned char>(c)));
      next = at + ch.size();
    }
    std::size_t qlen = 0;
    const int q = gm_Quantifier(p, next, &qlen);
    if (ch.empty() || q == 1) {
      end_run();
    } else {
      run += ch;
      if (q == 2) end_run();
    }
    at = next + qlen;
  }
  end_run();
  return !best->empty();
}

}  // namespace

bool GrepWordByte(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') return true;
  return std::find(std::begin(kWordLetters), std::end(kWordLetters), c) != std::end(kWordLetters);
}

bool RegexLiterals(std::string_view pattern, std::vector<std::string>* out) {
  out->clear();
  // The top-level alternatives.
  std::vector<std::string_view> alternatives;
  std::size_t from = 0;
  int depth = 0;
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    const char c = pattern[k];
    if (c == '\\') {
      if (k + 1 < pattern.size() && (pattern[k + 1] == 'Q' || pattern[k + 1] == 'E')) return false;
      ++k;
    } else if (c == '[') {
      k = gm_ClassEnd(pattern, k);
      if (k == std::string_view::npos) return false;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == '|' && depth == 0) {
      alternatives.push_back(pattern.substr(from, k - from));
      from = k + 1;
    }
  }
  alternatives.push_back(pattern.substr(from));
  for (const std::string_view alt : alternatives) {
    std::string literal;
    if (!gm_AlternativeLiteral(alt, &literal)) {
      out->clear();
      return false;
    }
    out->push_back(literal);
  }
  return true;
}

bool MakeGrepMatcher(const GrepPatternSet& set, GrepMatcher* out, std::string* error) {
  *out = GrepMatcher{};
  out->set = set;
  if (set.patterns.empty()) return true;
  bool literals = true;
  if (!set.regex) {
    for (const std::string& typed : set.patterns) {
      std::string cp;
      if (!ArgCp437(typed, &cp, error)) return false;
      if (cp.size() > kLongestSearchWord) {
        *error = "a pattern is longer than " + std::to_string(kLongestSearchWord) + " bytes";
        return false;
      }
      if (set.ignore_case) cp = FoldedWord(cp);
      literals = literals && !cp.empty();
      out->fixed.push_back(cp);
    }
    if (literals) out->literals = out->fixed;
    return true;
  }
  std::string joined;
  for (const std::string& typed : set.patterns) {
    const std::string utf8 = gm_TypedUtf8(typed);
    if (!joined.empty()) joined += '|';
    joined += "(?:" + utf8 + ")";
    std::vector<std::string> need;
    literals = literals && RegexLiterals(utf8, &need);
    for (const std::string& n : need) {
      std::string cp;
      // A literal with a letter that PCRE2 folds where the reader's folding
      // does not (é and É) cannot tell a text without it under -i.
      bool foldable = Cp437FromUtf8Exact(n, &cp);
      if (foldable && set.ignore_case)
        for (const char ch : cp) {
          const auto c = static_cast<unsigned char>(ch);
          foldable = foldable && (c < 0x80 || std::strchr("\x81\x84\x94\x9A\x8E\x99", ch) != nullptr);
        }
      literals = literals && foldable;
      if (cp.size() > kLongestSearchWord) cp.resize(kLongestSearchWord);  // a part of it is needed too
      out->literals.push_back(set.ignore_case ? FoldedWord(cp) : cp);
    }
  }
  if (!literals) out->literals.clear();
  if (set.whole_word)
    joined = std::string("(?<![") + kWordClass + "])(?:" + joined + ")(?![" + kWordClass + "])";
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
  int code = 0;
  PCRE2_SIZE offset = 0;
  auto regex = std::make_shared<GrepRegex>();
  regex->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(joined.data()), joined.size(),
                              PCRE2_UTF | PCRE2_MULTILINE | (set.ignore_case ? PCRE2_CASELESS : 0u), &code, &offset,
                              context);
  pcre2_compile_context_free(context);
  if (regex->code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(code, message, sizeof message);
    *error = "the pattern does not compile: " + std::string(reinterpret_cast<const char*>(message));
    return false;
  }
  pcre2_jit_compile(regex->code, PCRE2_JIT_COMPLETE);  // without the JIT it is only slower
  out->regex = std::move(regex);
  return true;
}

bool GrepTextMatches(const GrepMatcher& m, std::string_view cp437) {
  if (m.Empty()) return true;
  if (!m.set.regex) {
    if (!m.set.ignore_case) return gm_Fixed(m, cp437, nullptr);
    thread_local std::string folded;
    folded.assign(cp437);
    FoldBytes(reinterpret_cast<uint8_t*>(folded.data()), folded.size());
    return gm_Fixed(m, folded, nullptr);
  }
  thread_local std::string utf8;
  gm_Utf8(cp437, &utf8, nullptr);
  return pcre2_match(m.regex->code, reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), 0, PCRE2_NO_UTF_CHECK,
                     gm_MatchData(), nullptr) >= 0;
}

std::vector<std::pair<std::size_t, std::size_t>> GrepMatchRanges(const GrepMatcher& m, std::string_view cp437) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  if (m.Empty()) return ranges;
  if (!m.set.regex) {
    std::string folded(cp437);
    if (m.set.ignore_case) FoldBytes(reinterpret_cast<uint8_t*>(folded.data()), folded.size());
    gm_Fixed(m, folded, &ranges);
    std::erase_if(ranges, [](const auto& r) { return r.first == r.second; });
    gm_Merge(&ranges);
    return ranges;
  }
  std::string utf8;
  std::vector<std::size_t> starts;
  gm_Utf8(cp437, &utf8, &starts);
  pcre2_match_data* data = gm_MatchData();
  for (std::size_t at = 0; at <= utf8.size();) {
    if (pcre2_match(m.regex->code, reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), at, PCRE2_NO_UTF_CHECK,
                    data, nullptr) < 0)
      break;
    const PCRE2_SIZE* v = pcre2_get_ovector_pointer(data);
    // Back to bytes of the line: every byte was one character.
    const auto byte_of = [&](std::size_t u) {
      return static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), u) - starts.begin());
    };
    if (v[1] > v[0]) ranges.emplace_back(byte_of(v[0]), byte_of(v[1]));
    at = v[1] > v[0] ? v[1] : v[1] + (v[1] < utf8.size() ? gm_CharLen(static_cast<unsigned char>(utf8[v[1]])) : 1);
  }
  gm_Merge(&ranges);
  return ranges;
}
