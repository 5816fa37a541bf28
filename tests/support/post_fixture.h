// Post tables made in memory for screen tests that need posts but no files.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "issue/post_header.h"

class ScratchDir;

PostHeader MakePost(char type, uint16_t category, uint16_t number, const std::string& pseudonym,
                    const std::string& topic);
PostHeader MakeAnswer(uint16_t category, uint16_t number, const std::string& pseudonym, uint8_t ref_year,
                      uint8_t ref_issue, uint16_t ref_category, uint16_t ref_number);

// Makes posts the current issue's post table (g_issue.post_table, post_count,
// max_posts); the table lives until the next call.
void InstallPostTable(const std::vector<PostHeader>& posts, const std::string& issue_name = "1997-01");

// Issue name with real texts in dir: the memo file NAME.DBT holds texts
// one after the other from block 1, each padded with zeros to whole blocks;
// posts[i] (there must be one for each text) points at text i and is read up
// to its end byte (block count 0). posts become the post table, and no text
// is prepared.
void InstallIssueTexts(const ScratchDir& dir, const std::string& name, const std::vector<std::string>& texts,
                       std::vector<PostHeader> posts);

// Puts the issues named into the store (SetUpMemory first) as loaded issues
// 1, 2 ...: issue k holds k posts numbered 10k, 10k + 1 ..., and its
// category counter i holds 100k + i. The last one is left in the working
// area; loaded_issue_count is the number of names.
void StoreNumberedIssues(std::initializer_list<const char*> names);
