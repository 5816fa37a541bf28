// The search index of wirlo site, read by the site's script from file://
// too (its files are scripts that hand their data to the page, as a page
// opened from a folder may load scripts but not fetch files):
//
//   s/m.js        the manifest: the issues and their first post numbers, the
//                 keys of the word pieces, the sizes of the other pieces
//   s/w/HEX.js    the words that begin with the key (HEX: its UTF-8 bytes),
//                 each with the numbers of the posts that hold it, as
//                 differences to the one before
//   s/d/N.js      label, page, topic, pseudonym, date, type of posts
//                 N * kMetaPiece on
//   s/x/N.js      the text of posts N * kTextPiece on, for the excerpts
//   s/f.js        type and pseudonym key of every post, for the filters
//
// A word is a run of letters (a to z, the accented letters of code page 437,
// the umlauts and ß), digits and "_" in the post's own text, folded as a
// case-insensitive search folds it. The pieces of words are split by their
// first letters until each is small, so that a query of one word loads
// about one piece.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>

#include "cli/json_out.h"
#include "cli/site.h"
#include "cli/text_out.h"
#include "issue/post_names.h"
#include "platform/text/cp437.h"
#include "search/word_search.h"

namespace {

constexpr uint32_t kMetaPiece = 128;
constexpr uint32_t kTextPiece = 8;
constexpr std::size_t kWordPieceBytes = 8192;
constexpr std::size_t kLongestExcerptText = 4000;

// Text of the issue files as a JSON string of its glyphs, as the pages
// show it (control bytes as their PC symbols too).
std::string ss_Json(std::string_view cp437) { return JsonString(Utf8FromCp437(cp437)); }

using ss_Put = std::function<bool(const std::string&, const std::string&)>;

bool ss_WordByte(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         (c >= 0x80 && c <= 0x9A) || (c >= 0xA0 && c <= 0xA5) || c == 0xE1;
}

std::string ss_Hex(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// The posts that hold a word, in order, as the differences from one to the
// next in seven-bit groups: about a byte a post for a common word.
struct ss_Posts {
  std::string deltas;
  uint32_t last = 0, count = 0;

  void Add(uint32_t doc) {
    if (count > 0 && doc == last) return;
    for (uint32_t d = doc - last;; d >>= 7) {
      deltas += static_cast<char>((d & 0x7F) | (d >= 0x80 ? 0x80 : 0));
      if (d < 0x80) break;
    }
    last = doc;
    ++count;
  }
};
using ss_Word = std::pair<const std::string, ss_Posts>;

}  // namespace

struct SiteSearch {
  ss_Put put;
  bool ok = true;
  std::vector<std::pair<std::string, uint32_t>> issues;  // name, first post
  uint32_t docs = 0;
  std::unordered_map<std::string, ss_Posts> words;  // folded code page 437 -> posts
  std::string meta, text;                                        // the pieces being filled
  std::string types;
  std::vector<uint32_t> person_of;
  std::map<std::string, uint32_t> persons;
  std::vector<std::string> keys;  // of the word pieces, in order

  void Put(const std::string& path, const std::string& bytes) {
    if (ok) ok = put(path, bytes);
  }
  void FlushMeta(uint32_t n) {
    if (meta.empty()) return;
    Put("s/d/" + std::to_string(n) + ".js", "wirlo.piece(\"d/" + std::to_string(n) + "\",[" + meta + "]);\n");
    meta.clear();
  }
  void FlushText(uint32_t n) {
    if (text.empty()) return;
    Put("s/x/" + std::to_string(n) + ".js", "wirlo.piece(\"x/" + std::to_string(n) + "\",[" + text + "]);\n");
    text.clear();
  }
  // The words of [from, to) of the sorted list, all beginning with prefix.
  void Pieces(const std::vector<const ss_Word*>& sorted, std::size_t from, std::size_t to, const std::string& prefix);
};

namespace {

std::string ss_Postings(const ss_Posts& p) {
  std::string s = "[";
  uint32_t d = 0;
  int shift = 0;
  for (char ch : p.deltas) {
    const auto c = static_cast<uint8_t>(ch);
    d |= uint32_t{c & 0x7Fu} << shift;
    shift += 7;
    if (c & 0x80) continue;
    if (s.size() > 1) s += ',';
    s += std::to_string(d);
    d = 0;
    shift = 0;
  }
  return s + "]";
}

std::string ss_Entry(const ss_Word& w) {
  return ss_Json(w.first) + ":" + ss_Postings(w.second);
}

}  // namespace

void SiteSearch::Pieces(const std::vector<const ss_Word*>& sorted, std::size_t from, std::size_t to,
                        const std::string& prefix) {
  std::size_t bytes = 0;
  for (std::size_t i = from; i < to && bytes <= kWordPieceBytes; ++i) bytes += sorted[i]->first.size() + 4 + 2 * sorted[i]->second.deltas.size() + sorted[i]->second.count;
  std::string body;
  auto emit = [&] {
    if (body.empty()) return;
    keys.push_back(prefix);
    const std::string hex = prefix.empty() ? std::string("_") : ss_Hex(Utf8FromCp437(prefix));
    Put("s/w/" + hex + ".js", "wirlo.piece(\"w/" + hex + "\",{" + body + "});\n");
  };
  if (bytes <= kWordPieceBytes || prefix.size() >= 8) {
    for (std::size_t i = from; i < to; ++i) body += (body.empty() ? "" : ",") + ss_Entry(*sorted[i]);
    emit();
    return;
  }
  // The words that are the prefix itself stay in its piece; the others go
  // into pieces of one letter more.
  std::size_t i = from;
  while (i < to && sorted[i]->first.size() == prefix.size()) {
    body += (body.empty() ? "" : ",") + ss_Entry(*sorted[i]);
    ++i;
  }
  emit();
  while (i < to) {
    const char next = sorted[i]->first[prefix.size()];
    std::size_t j = i;
    while (j < to && sorted[j]->first[prefix.size()] == next) ++j;
    Pieces(sorted, i, j, prefix + next);
    i = j;
  }
}

SiteSearch* NewSiteSearch(const ss_Put& put) {
  auto* x = new SiteSearch;
  x->put = put;
  return x;
}

void DeleteSiteSearch(SiteSearch* x) { delete x; }

void SiteSearchIssue(SiteSearch* x, const std::string& name) { x->issues.emplace_back(name, x->docs); }

void SiteSearchAdd(SiteSearch* x, const SiteArchive& s, SitePost p, const std::vector<std::string>& lines) {
  const PostHeader& h = s.Header(p);
  const uint32_t doc = x->docs++;
  // Where a new piece begins, the one before is full.
  if (doc > 0 && doc % kMetaPiece == 0) x->FlushMeta(doc / kMetaPiece - 1);
  if (doc > 0 && doc % kTextPiece == 0) x->FlushText(doc / kTextPiece - 1);
  const std::string topic(Trimmed(Topic(h)));
  x->meta += std::string(x->meta.empty() ? "" : ",") + "[" + ss_Json(ArchiveLabel(s.Issue(p), h)) + "," +
             JsonString(SitePostPath(s, p)) + "," + ss_Json(topic.empty() || topic[0] == 0 ? "" : topic) + "," +
             ss_Json(Trimmed(Pseudonym(h))) + "," + JsonString(s.Date(p)) + "," + JsonString(TypeLetter(h.post_type)) +
             "]";
  // The excerpts' text: the lines with their runs of blanks made one.
  std::string t;
  for (const std::string& line : lines) {
    for (char c : line) {
      if (c == ' ' && (t.empty() || t.back() == ' ')) continue;
      t += c;
    }
    if (!t.empty() && t.back() != ' ') t += ' ';
    if (t.size() > kLongestExcerptText) break;
  }
  x->text += std::string(x->text.empty() ? "" : ",") + ss_Json(Trimmed(t));

  x->types += static_cast<char>(h.post_type);
  const auto [it, fresh] = x->persons.emplace(SitePersonKey(h), static_cast<uint32_t>(x->persons.size()));
  (void)fresh;
  x->person_of.push_back(it->second);

  // The words of the text the search looks at: the blocks from memo_block
  // on, block_count of them (two for 0), up to the end-of-text byte.
  const std::span<const uint8_t> memo = SiteMemo(s);
  const std::size_t start = std::size_t{h.memo_block} * 512;
  if (start >= memo.size()) return;
  const std::size_t len = std::min(memo.size() - start, std::size_t{h.block_count == 0 ? 2u : h.block_count} * 512);
  std::string folded(reinterpret_cast<const char*>(memo.data()) + start, len);
  const std::size_t end = folded.find('\x1A');
  if (end != std::string::npos) folded.resize(end);
  FoldBytes(reinterpret_cast<uint8_t*>(folded.data()), folded.size());
  for (std::size_t i = 0; i < folded.size();) {
    if (!ss_WordByte(static_cast<uint8_t>(folded[i]))) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < folded.size() && ss_WordByte(static_cast<uint8_t>(folded[j]))) ++j;
    x->words[folded.substr(i, j - i)].Add(doc);
    i = j;
  }
}

bool SiteSearchFinish(SiteSearch* x) {
  if (x->docs > 0) {
    x->FlushMeta((x->docs - 1) / kMetaPiece);
    x->FlushText((x->docs - 1) / kTextPiece);
  }
  std::vector<const ss_Word*> sorted;
  sorted.reserve(x->words.size());
  for (const auto& w : x->words) sorted.push_back(&w);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
  x->Pieces(sorted, 0, sorted.size(), "");

  std::string f = "wirlo.piece(\"f\",{\"t\":" + ss_Json(x->types) + ",\"p\":[";
  for (std::size_t i = 0; i < x->person_of.size(); ++i) f += (i ? "," : "") + std::to_string(x->person_of[i]);
  f += "],\"k\":[";
  std::vector<const std::string*> by_id(x->persons.size());
  for (const auto& [key, id] : x->persons) by_id[id] = &key;
  for (std::size_t i = 0; i < by_id.size(); ++i) f += (i ? "," : "") + ss_Json(*by_id[i]);
  x->Put("s/f.js", f + "]});\n");

  std::string m = "wirlo.manifest({\"docs\":" + std::to_string(x->docs) + ",\"dp\":" + std::to_string(kMetaPiece) +
                  ",\"xp\":" + std::to_string(kTextPiece) + ",\"issues\":[";
  for (std::size_t i = 0; i < x->issues.size(); ++i)
    m += (i ? "," : "") + std::string("[") + ss_Json(x->issues[i].first) + "," + std::to_string(x->issues[i].second) + "]";
  m += "],\"keys\":[";
  for (std::size_t i = 0; i < x->keys.size(); ++i) m += (i ? "," : "") + ss_Json(x->keys[i]);
  x->Put("s/m.js", m + "]});\n");
  return x->ok;
}
