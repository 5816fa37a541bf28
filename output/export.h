// Export of one post's text lines into a plain text file in the current
// directory. The post list (E) and, during a chain walk, the viewer (E)
// call it.
#pragma once
#include <cstdint>

// The export dialog for post (an index of the current issue's post table;
// its header is the current post header) and, on a yes, the file; the
// dialog's area is restored whatever the answer.
void ExportPost(uint16_t post);
