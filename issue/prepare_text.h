// A post's text made ready for showing, printing and export: its memo blocks
// copied to the work copy "INT.ZEK", broken into 80-column lines in the line
// file "ZEIG" (82 bytes a line with CR LF). Owns g_text.
#pragma once
#include <cstdint>
#include <string>

#include "issue/post_header.h"

constexpr const char* kWorkCopyName = "INT.ZEK";
constexpr const char* kLineFileName = "ZEIG";
constexpr uint32_t kLineRecordBytes = 82;

struct TextBuffer {
  PostHeader current_post_header;  // the post being shown, printed or exported
  uint16_t line_count;             // lines of the last BreakLines, at least 1
  uint16_t prepared_post;          // index in the post table; the edition's no_post_prepared = none
  std::string export_name;         // file the export writes (set by the export)
};

extern TextBuffer g_text;

// E-WIRLO passes the post index; EWIRLO passes the current post of the list.
void PrepareText(uint16_t post, bool to_export);
