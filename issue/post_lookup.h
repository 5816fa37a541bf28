// Finding posts and issues: a post of the current issue by its category and
// number, the next post that answers a given one, and a loaded issue by its
// name. The chain walks are their users.
#pragma once
#include <cstdint>
#include <string_view>

#include "issue/post_header.h"

// The result of the post searches when no post matches.
constexpr uint16_t kNoPostFound = 60000;

// The first post of the current issue, from index 0 upwards, whose category
// and post_number are the arguments; kNoPostFound when none matches, or when
// year and issue_number (two digits each, as in a reference) are not those of
// the current issue's name.
uint16_t FindPostByNumber(int year, int issue_number, uint16_t category, uint16_t number);

// From start upwards, the first post of the current issue whose ref_year,
// ref_issue, ref_category and ref_number are the arguments; kNoPostFound when
// none matches up to the last post (and when start is not below the post
// count).
uint16_t FindNextReferrer(int year, int issue_number, uint16_t category, uint16_t number, uint16_t start);

// The same two searches over any post table (count places), for programs
// that hold several issues' tables at once. FindPostIn does not look at the
// issue name: the caller has picked the table by it.
uint16_t FindPostIn(const PostPlace* table, uint16_t count, uint16_t category, uint16_t number);
uint16_t FindReferrerIn(const PostPlace* table, uint16_t count, int year, int issue_number, uint16_t category,
                        uint16_t number, uint16_t start);

// The place (1 .. loaded issue count) of the loaded issue of that name,
// compared as text; 0 when none is loaded by that name.
int FindLoadedIssue(std::string_view name);

// The current issue's year and number as its name gives them: characters
// 3-4 and 6-7 as decimal numbers ("1997-03": 97 and 3). -1 for a part that
// is not two digits, which no reference can match.
int CurrentIssueYear();
int CurrentIssueNumber();
// The same for any issue name.
int IssueNameYear(std::string_view name);
int IssueNameNumber(std::string_view name);
