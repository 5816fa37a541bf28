// The fixed category catalogue: 112 categories in 13 main categories, their
// names and the catalogue index the post counts are kept by. Data and names
// only; the screens write them with browse/catalogue.h.
#pragma once
#include <cstdint>
#include <string>

constexpr int kMainCategories = 13;
constexpr int kCatalogueEntries = 113;  // index 1 .. 113; 113 is the closing 10000

// Category number of catalogue index k (1 .. 113).
uint16_t CategoryAt(int k);

// The padded main-category name (27 columns) of a hundred, and the
// category's name (with its blanks), as code page 437 strings; "" for a
// number the catalogue does not name.
std::string MainCategoryName(uint8_t hundred);
std::string CategoryName(uint16_t category);

// First and last catalogue index of main category m (1 .. 13).
struct CategorySpan {
  int first, last;
};
CategorySpan CategoryRange(int m);

// The smallest catalogue index whose entry is not below the number; 0 for a
// number above 10000 (no catalogue index).
int CategoryIndex(uint16_t category);

// Upper hundred of main category m (1 .. 13), as the table of contents
// passes it to WriteMainCategoryName.
uint8_t MainCategoryUpperHundred(int m);

// The tables themselves (issue/catalogue_table.cpp).
struct CatalogueEntry {
  uint16_t number;
  const char* name;  // UTF-8 in the source, written in code page 437
};
extern const uint8_t kMainCategoryBounds[16];
extern const uint16_t kGroupSizes[15];
extern const CatalogueEntry kCategoryList[kCatalogueEntries + 1];  // [0] unused, [113] = 10000
extern const char* const kMainCategoryNames[kMainCategories + 1];  // [0] unused
