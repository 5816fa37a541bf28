// The names of posts: reference issue name, labels, export file name and the
// post-type words. Reads g_edition (the export name's category form).
#include "issue/post_names.h"

#include <algorithm>
#include <cstddef>

#include "screen/edition.h"
#include "screen/toolkit.h"

namespace {

// Characters pos .. pos + len - 1 (1-based) of s, as far as s reaches.
std::string_view pn_Chars(std::string_view s, std::size_t pos, std::size_t len) {
  return pos - 1 < s.size() ? s.substr(pos - 1, len) : std::string_view();
}

// The referenced issue's name in the given century: ref_year and ref_issue
// in two digits each.
std::string pn_IssueName(std::string_view century, const PostHeader& p) {
  return std::string(century) + ZeroPad(p.ref_year, 2) + "-" + ZeroPad(p.ref_issue, 2);
}

// "-", ref_category as a plain number, "-", ref_number in three digits.
std::string pn_ReferencedPost(const PostHeader& p) {
  return "-" + std::to_string(p.ref_category) + "-" + ZeroPad(p.ref_number, 3);
}

}  // namespace

std::string ReferenceIssueName(const PostHeader& p) { return pn_IssueName(p.ref_year >= 90 ? "19" : "20", p); }

std::string PostLabel(std::string_view issue_name, const PostHeader& p) {
  return std::string(issue_name) + "-" + std::to_string(p.category) + "-" + ZeroPad(p.post_number, 3);
}

std::string ViewerPostLabel(std::string_view issue_name, const PostHeader& p) {
  return std::string(issue_name) + "-" + ZeroPad(p.category, 4) + "-" + ZeroPad(p.post_number, 3);
}

std::string PrintedPostLabel(std::string_view issue_name, const PostHeader& p) {
  return std::string(issue_name) + "-" + RightAligned(p.category, 4) + "-" + ZeroPad(p.post_number, 3);
}

std::string ReferenceLabel(const PostHeader& p) { return ReferenceIssueName(p) + pn_ReferencedPost(p); }

std::string ChainBoxReferenceLabel(std::string_view current_issue_name, const PostHeader& p) {
  return pn_IssueName(current_issue_name.starts_with("19") ? "19" : "20", p) + pn_ReferencedPost(p);
}

std::string ExportFileName(std::string_view issue_name, const PostHeader& p) {
  return ExportFileName(issue_name, p, g_edition->multi_issue);
}

std::string ExportFileName(std::string_view issue_name, const PostHeader& p, bool four_digits) {
  std::string name(pn_Chars(issue_name, 6, 2));
  name += pn_Chars(issue_name, 3, 2);
  name += four_digits ? ZeroPad(p.category, 4) : std::to_string(p.category);
  name += "." + ZeroPad(p.post_number, 3);
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

bool ShowsQueryMark(std::string_view issue_name) { return issue_name == "1997-01"; }

std::string_view PostTypeWord(uint8_t post_type) {
  switch (post_type) {
    case 'I':
      return "Info";
    case 'F':
      return "Frage";
    case 'A':
      return "Antwort";
    default:
      return "";
  }
}

std::string ViewerTitle(std::string_view issue_name, const PostHeader& p) {
  if (p.topic_len > 0 && p.topic[0] != 0) return std::string(Topic(p).substr(0, 35));
  return ViewerPostLabel(issue_name, p);
}

std::string ViewerByline(const PostHeader& p) {
  const std::string_view word = PostTypeWord(p.post_type);
  return word.empty() ? std::string() : " " + std::string(word) + " von ";
}
