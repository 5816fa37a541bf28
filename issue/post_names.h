// How a post is named on the screens and in files: the reference issue name
// of an answer, the post label, the export file name and the post-type words.
// One function per rule; the list, the viewer, the chain walks and the
// output all use these.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "issue/post_header.h"

// The issue an answer refers to, in the form of the issue names: "19" when
// ref_year is 90 or more, else "20"; ref_year in two digits; "-"; ref_issue in
// two digits ("1997-02", "2089-12", "2000-00" for a post without reference).
std::string ReferenceIssueName(const PostHeader& p);

// The post label: issue name, "-", category as a plain number, "-", post
// number in three digits ("1997-03-1000-005").
std::string PostLabel(std::string_view issue_name, const PostHeader& p);

// The same with the category in four places: ZeroPad(category, 4) in the
// viewer's header of a post without topic ("1997-03-0910-005"), blanks in
// front in E-WIRLO's printout header ("1997-03- 910-005").
std::string ViewerPostLabel(std::string_view issue_name, const PostHeader& p);
std::string PrintedPostLabel(std::string_view issue_name, const PostHeader& p);

// The label of the post an answer refers to: ReferenceIssueName, "-",
// ref_category as a plain number, "-", ref_number in three digits
// ("1997-02-2100-017").
std::string ReferenceLabel(const PostHeader& p);

// The same label as the chain info box writes it: the century from the
// current issue name ("19" when it begins with 19, else "20"), so that an
// answer in a 19xx issue to year 5 reads "1905-...", in a 20xx issue
// "2005-...".
std::string ChainBoxReferenceLabel(std::string_view current_issue_name, const PostHeader& p);

// The export file name of the running edition: characters 6-7 and 3-4 of the
// issue name (taken by position, as far as the name reaches), the category
// (E-WIRLO in four digits, EWIRLO as a plain number), ".", the post number in
// three digits: "03971000.005" for post 5 of category 1000 in 1997-03. A "/"
// of the issue name becomes "_", so the file always lands in the current
// directory. E-WIRLO keeps this name as the list's post label.
std::string ExportFileName(std::string_view issue_name, const PostHeader& p);
// The same for either edition: four_digits for E-WIRLO's category.
std::string ExportFileName(std::string_view issue_name, const PostHeader& p, bool four_digits);

// Whether the post list's key line carries the " ??? " mark: only for the
// forum's first issue, "1997-01".
bool ShowsQueryMark(std::string_view issue_name);

// "Info", "Frage" or "Antwort" for post_type I, F or A; empty for any other
// byte.
std::string_view PostTypeWord(uint8_t post_type);

// The viewer's header row: the title (the topic's first 35 characters, or
// the issue name, the category in four digits and the number in three when
// the topic is empty or begins with byte 0), and the words that lead to the
// pseudonym (" Info von " and so on; empty for an unknown post type).
std::string ViewerTitle(std::string_view issue_name, const PostHeader& p);
std::string ViewerByline(const PostHeader& p);
