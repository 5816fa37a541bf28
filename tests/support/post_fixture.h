// Post tables made in memory for screen tests that need posts but no files.
#pragma once
#include <string>
#include <vector>

#include "issue/post_header.h"

PostHeader MakePost(char type, uint16_t category, uint16_t number, const std::string& pseudonym,
                    const std::string& topic);
PostHeader MakeAnswer(uint16_t category, uint16_t number, const std::string& pseudonym, uint8_t ref_year,
                      uint8_t ref_issue, uint16_t ref_category, uint16_t ref_number);

// Makes posts the current issue's post table (g_issue.post_table, post_count,
// max_posts); the table lives until the next call.
void InstallPostTable(const std::vector<PostHeader>& posts, const std::string& issue_name = "1997-01");
