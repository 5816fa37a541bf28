// wirlo site: the archive as a static web site. What the parts of the
// command share: the archive read whole, the chains across its issues, the
// names of the pages, and HTML text.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "cli/archive.h"
#include "cli/chain.h"
#include "issue/post_header.h"
#include "platform/files/dosfile.h"
#include "platform/files/file_bytes.h"

// A post of the site: an archive issue and the post's index in its table.
struct SitePost {
  int issue = -1;
  uint16_t index = 0;
  friend bool operator==(SitePost, SitePost) = default;
  friend auto operator<=>(SitePost, SitePost) = default;
};

struct SiteArchive {
  const Archive* a = nullptr;
  std::vector<int> taken;            // archive issues on the site, in issue order
  std::vector<LoadedIssue> loaded;   // by archive issue, with dates
  std::vector<char> ok;              // by archive issue: read and on the site
  ChainModel chains;                 // of the whole archive

  const PostHeader& Header(SitePost p) const {
    return loaded[static_cast<std::size_t>(p.issue)].table[p.index].h;
  }
  const ArchiveIssue& Issue(SitePost p) const { return a->issues[static_cast<std::size_t>(p.issue)]; }
  const std::string& IssueName(SitePost p) const { return Issue(p).name; }
  const std::string& Date(SitePost p) const;
  // The memo file of one issue at a time is in memory: that of the issue
  // whose pages are being written. Texts of other issues (a thread's) are
  // read from their files post by post, so memory does not grow with the
  // archive.
  int memo_issue = -1;
  FileBytes memo;
  DosFile text_file;  // the memo file read post by post, of text_issue
  int text_issue = -1;
};

// The lines of a post as the viewer shows them (PostLines), from the memo
// file in memory or read from its file; false with *problem when that
// cannot be read.
bool SiteLines(SiteArchive& s, SitePost p, std::vector<std::string>* lines, std::string* problem);
// The memo bytes in memory for posts of the issue whose pages are written.
std::span<const uint8_t> SiteMemo(const SiteArchive& s);

// The post an answer refers to, when the site has it.
bool SiteReferenced(const SiteArchive& s, SitePost p, SitePost* out);
// The answers to a post on the site, as > finds them: in its issue and the
// later ones.
std::vector<SitePost> SiteAnswers(const SiteArchive& s, SitePost p);

// Names on the site. A name from a file or a post becomes a file name of
// letters, digits and "-" only: every other byte as "_" and two hex digits.
std::string SiteSlug(std::string_view bytes);
std::string SiteIssueDir(const SiteArchive& s, SitePost p);      // "1997-03", "a_2F1997-03" for a/1997-03
std::string SitePostPath(const SiteArchive& s, SitePost p);      // "1997-03/1000-015.html"
std::string SiteThreadPath(const SiteArchive& s, SitePost root); // "t/1997-01-1000-008.html"
std::string SitePersonKey(const PostHeader& p);                  // the pseudonym's search key
std::string SitePersonPath(std::string_view key);                // "p/NETZKATZE.html"

// A post number in three digits ("005").
std::string ZeroPadded(uint16_t n);

// Code page 437 text for HTML: each byte as its glyph, escaped as
// HtmlEscaped (cli/json_out.h) escapes UTF-8.
std::string HtmlGlyphs(std::string_view cp437);

// The files of the site that are no pages: stylesheet and script.
struct SiteAsset {
  const char* path;
  std::string_view bytes;
};
std::span<const SiteAsset> SiteAssets();

// The search index: every post's words, folded as a case-insensitive
// search folds them, in pieces by their first letters, so that a query
// loads only the pieces of its words. Posts are added in site order, issue
// by issue; then the index's files are put out one by one.
// Its files go out through put(path, bytes) as they are finished; after
// the first false nothing more is put.
struct SiteSearch;
SiteSearch* NewSiteSearch(const std::function<bool(const std::string&, const std::string&)>& put);
void DeleteSiteSearch(SiteSearch* x);
void SiteSearchIssue(SiteSearch* x, const std::string& name);  // the posts added from now on are its
void SiteSearchAdd(SiteSearch* x, const SiteArchive& s, SitePost p, const std::vector<std::string>& lines);
// The word pieces, the filters and the manifest; false when a put failed.
bool SiteSearchFinish(SiteSearch* x);

// The pages. Each is a whole HTML document in UTF-8; the path it goes to
// decides its links (pages in a folder of the site reach the top with "../").
std::string SiteIndexPage(const SiteArchive& s);
std::string SiteIssuePage(const SiteArchive& s, int issue);
std::string SiteCategoryPage(const SiteArchive& s, int issue, uint16_t category, const std::vector<uint16_t>& posts);
struct SitePostLinks {
  bool has_prev = false, has_next = false, has_ref = false;
  SitePost prev, next, ref;  // in its category; the post it answers
  std::vector<SitePost> answers;
  SitePost root;             // of its thread
};
std::string SitePostPage(const SiteArchive& s, SitePost p, const std::vector<std::string>& lines,
                         const SitePostLinks& links);
// tree: the chain's posts in reading order with their depth; missing: the
// label the root answers when that post is not on the site.
std::string SiteThreadPage(const SiteArchive& s, SitePost root, const std::string& missing,
                           const std::vector<std::pair<SitePost, int>>& tree,
                           const std::vector<std::vector<std::string>>& lines);
std::string SitePersonPage(const SiteArchive& s, const std::string& key, const std::vector<SitePost>& posts);
std::string SiteSearchPage(const SiteArchive& s);

// The viewer's header row as wirlo show writes it: label, title, byline and
// pseudonym (code page 437, trailing blanks taken off).
std::string SiteShowHeader(const std::string& issue, const PostHeader& p);
