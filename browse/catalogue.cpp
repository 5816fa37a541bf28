// Placeholder until the category catalogue lands.
#include "browse/catalogue.h"

uint16_t CategoryAt(int) { return 10000; }
void WriteMainCategoryName(uint8_t) {}
void WriteCategoryName(uint16_t) {}
CategorySpan CategoryRange(int) { return {1, 1}; }
int CategoryIndex(uint16_t) { return 113; }
uint8_t MainCategoryUpperHundred(int) { return 0; }
