// A memo file read in pieces, for the commands that go through whole
// archives: the word search over every post of an issue in one pass, and a
// post's lines, with no more memory than a piece whatever the file's size
// or what its posts claim. Nothing beyond what a post can reach is read.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "issue/post_header.h"
#include "platform/files/file_bytes.h"

constexpr std::size_t kMemoPiece = 256 * 1024;

// Whether the memo file holds the word anywhere in its first `limit`
// bytes (folded by UpperCaseGerman first when fold is set). 0 or a DOS
// error, f.why the host's reason.
int MemoHoldsWord(FilePieces& f, std::string_view word, bool fold, uint64_t limit, bool* holds,
                  std::size_t piece = kMemoPiece);

// PostsHoldingWord over the memo file: (*holds)[i] is 1 when table[i]'s
// text holds the word (folded), by the same rules, read in pieces of
// `piece` bytes (at least the word's length) up to the furthest a post of
// the table can reach, and only where a post's text lies.
int PostsHoldingWordIn(FilePieces& f, const PostPlace* table, uint16_t count, std::string_view word, bool fold,
                       std::vector<uint8_t>* holds, std::size_t piece = kMemoPiece);

// The post's text as E-WIRLO's line rule breaks it, read block by block
// from the memo file as PrepareText copies it: each(line) for every line
// of 80 characters (CR LF behind each in the line file, left out here).
int EachPostLine(FilePieces& f, const PostHeader& p, const std::function<void(std::string_view)>& each);
// The same lines as the viewer shows them and PostLines gives them: the
// line feed of column 2 a blank, the trailing blanks taken off.
int EachViewerLine(FilePieces& f, const PostHeader& p, const std::function<void(const std::string&)>& each);
