// The category catalogue's names written at the console's cursor. No state.
#include "browse/catalogue.h"

#include "platform/screen/console.h"

void WriteMainCategoryName(uint8_t hundred) {
  const std::string s = MainCategoryName(hundred);
  if (!s.empty()) WriteText(s);
}

void WriteCategoryName(uint16_t category) {
  const std::string s = CategoryName(category);
  if (!s.empty()) WriteText(s);
}
