// What wirlo grep looks for: fixed strings (the default) or regular
// expressions (PCRE2), any of several, in any letter case, as whole words;
// and where a post's text or one of its lines matches. Made once before the
// issues are read, then only read, by every thread at once.
#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct GrepPatternSet {
  std::vector<std::string> patterns;  // as typed (UTF-8, or code page 437 bytes)
  bool regex = false;                 // -E; else fixed strings (-F)
  bool ignore_case = false;           // -i
  bool whole_word = false;            // -w
};

struct GrepRegex;  // the compiled expression

struct GrepMatcher {
  GrepPatternSet set;
  // Fixed strings in code page 437, folded (UpperCaseGerman) with -i.
  std::vector<std::string> fixed;
  // Strings one of which every match holds, in code page 437 and folded
  // with -i: a text without any of them needs no closer look. Empty when
  // there are none to be had (a pattern such as "a|." or "\d+").
  std::vector<std::string> literals;
  std::shared_ptr<const GrepRegex> regex;

  bool Empty() const { return set.patterns.empty(); }
  // Whether every text holding a literal matches (fixed strings, not -w):
  // then the literal search alone decides.
  bool LiteralsDecide() const { return !set.regex && !set.whole_word; }
};

// Prepares the patterns; false with *error for one that does not compile
// (its reason as PCRE2 gives it) or a fixed string that code page 437
// cannot hold.
bool MakeGrepMatcher(const GrepPatternSet& set, GrepMatcher* out, std::string* error);

// A byte of code page 437 that -w takes as part of a word: a letter (the
// umlauts and ß included), a digit or the underscore.
bool GrepWordByte(unsigned char c);

// Whether the text (code page 437: a post's text, with its line ends, or
// one line) matches. For a regular expression ^ and $ stand at line ends.
bool GrepTextMatches(const GrepMatcher& m, std::string_view cp437);

// Where the line matches, as [begin, end) byte ranges of it, in order and
// apart; for colouring the matches.
std::vector<std::pair<std::size_t, std::size_t>> GrepMatchRanges(const GrepMatcher& m, std::string_view cp437);

// The literal a regular expression needs in every match, for each of its
// top-level alternatives, as UTF-8; false when an alternative has none
// (or the expression is beyond this simple look).
bool RegexLiterals(std::string_view pattern, std::vector<std::string>* out);
