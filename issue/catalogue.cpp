// The category catalogue's operations: names by number and by hundred, the
// ranges of the main categories and the catalogue index the analysis counts
// posts under. No state.
#include "issue/catalogue.h"

#include "platform/text/cp437.h"

namespace {

constexpr int kMainNameWidth = 27;

// Main category m whose range of hundreds holds the hundred, 0 for none.
int cat_MainOf(uint8_t hundred) {
  for (int m = 1; m <= kMainCategories; ++m)
    if (hundred > kMainCategoryBounds[m] && hundred <= kMainCategoryBounds[m + 1]) return m;
  return 0;
}

// Catalogue index of exactly this number, 0 when it is not one of the 112.
int cat_Exact(uint16_t category) {
  for (int k = 1; k < kCatalogueEntries; ++k)
    if (kCategoryList[k].number == category) return k;
  return 0;
}

}  // namespace

uint16_t CategoryAt(int k) {
  if (k < 1 || k > kCatalogueEntries) return 0;
  return kCategoryList[k].number;
}

std::string MainCategoryName(uint8_t hundred) {
  // Only hundreds that a catalogue category has are named: 16 to 19 lie in
  // the range of the hardware specialists but carry no category, so the
  // post list header stays empty for them like the table of contents.
  bool used = false;
  for (int k = 1; k < kCatalogueEntries && !used; ++k) used = kCategoryList[k].number / 100 == hundred;
  const int m = used ? cat_MainOf(hundred) : 0;
  if (m == 0) return "";
  std::string s = " " + Cp437FromUtf8(kMainCategoryNames[m]);
  s.resize(kMainNameWidth, ' ');
  return s;
}

std::string CategoryName(uint16_t category) {
  const int k = cat_Exact(category);
  return k == 0 ? "" : Cp437FromUtf8(kCategoryList[k].name);
}

CategorySpan CategoryRange(int m) {
  if (m < 1 || m > kMainCategories) return {0, -1};
  const unsigned lower = m == 1 ? 1000u : (kMainCategoryBounds[m] + 1u) * 100u;
  int first = 1;
  while (first < kCatalogueEntries && kCategoryList[first].number < lower) ++first;
  // The closing 10000 (hundred 100) always ends the count.
  int last = first;
  while (last + 1 <= kCatalogueEntries && kCategoryList[last + 1].number / 100 <= kMainCategoryBounds[m + 1])
    ++last;
  return {first, last};
}

int CategoryIndex(uint16_t category) {
  for (int k = 1; k <= kCatalogueEntries; ++k)
    if (kCategoryList[k].number >= category) return k;
  return 0;
}

uint8_t MainCategoryUpperHundred(int m) {
  if (m < 1 || m > kMainCategories) return 0;
  return kMainCategoryBounds[m + 1];
}
