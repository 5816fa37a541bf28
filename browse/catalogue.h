// The category catalogue on the screen: its names written at the cursor.
// The catalogue itself (tables, ranges, names as text) is issue/catalogue.h.
#pragma once
#include <cstdint>

#include "issue/catalogue.h"

// Writes the padded main-category name (27 columns) for a hundred at the
// cursor in the current attribute; other values write nothing.
void WriteMainCategoryName(uint8_t hundred);

// Writes the category's name (with its blanks) at the cursor; a number not in
// the catalogue writes nothing.
void WriteCategoryName(uint16_t category);
