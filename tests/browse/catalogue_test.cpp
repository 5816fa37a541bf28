// The category catalogue: tables, ranges, the catalogue index and the names
// as written on the screen.
#include "browse/catalogue.h"

#include <gtest/gtest.h>

#include "platform/screen/console.h"
#include "support/screen_test.h"

namespace {

// The loop ends one short of the last entry because each pass also reads k + 1. The last entry,
// 10000, has no name, so the checks on names would fail there.
TEST(Catalogue, ListIsAscendingAndNamesCarryOneBlankEachSide) {
  for (int k = 1; k < kCatalogueEntries; ++k) {
    SCOPED_TRACE(k);
    EXPECT_LT(CategoryAt(k), CategoryAt(k + 1));
    const std::string name = CategoryName(CategoryAt(k));
    // Must be an ASSERT: on an empty name, front(), back() and size() - 2 below would read outside
    // the string.
    ASSERT_GE(name.size(), 3u);
    EXPECT_EQ(' ', name.front());
    EXPECT_EQ(' ', name.back());
    EXPECT_NE(' ', name[1]);
    EXPECT_NE(' ', name[name.size() - 2]);
  }
  EXPECT_EQ(1000, CategoryAt(1));
  EXPECT_EQ(9070, CategoryAt(112));
  EXPECT_EQ(10000, CategoryAt(113));
}

TEST(Catalogue, RangesMatchTheGroupSizes) {
  // First and last positions in the catalogue, counted from 1 and both inclusive. The spans adjoin
  // without gaps from 1 to 112; position 113 (10000) belongs to no main category.
  const CategorySpan expected[kMainCategories] = {{1, 5},   {6, 9},   {10, 14}, {15, 30}, {31, 49},
                                                  {50, 71}, {72, 78}, {79, 86}, {87, 89}, {90, 91},
                                                  {92, 97}, {98, 104}, {105, 112}};
  for (int m = 1; m <= kMainCategories; ++m) {
    SCOPED_TRACE(m);
    const CategorySpan r = CategoryRange(m);
    EXPECT_EQ(expected[m - 1].first, r.first);
    EXPECT_EQ(expected[m - 1].last, r.last);
    // The group sizes are indexed from 1, the table above from 0. For m = 4 the span 15 to 30
    // gives 30 - 15 + 1 = 16.
    EXPECT_EQ(kGroupSizes[m], r.last - r.first + 1);
    // Every category of the range is named by its main category's name.
    for (int k = r.first; k <= r.last; ++k)
      EXPECT_EQ(MainCategoryName(MainCategoryUpperHundred(m)), MainCategoryName(static_cast<uint8_t>(CategoryAt(k) / 100)));
  }
}

TEST(Catalogue, CategoryIndex) {
  // A number between two entries gets the position of the next higher one: 1001 gives 2, 9071
  // gives 113. Above 10000 there is none, and the result is 0.
  const struct {
    uint16_t category;
    int index;
  } cases[] = {
      {0, 1},     {999, 1},    {1000, 1},   {1001, 2},    {1005, 2},     {1010, 2},
      {1363, 22}, {1364, 23},  {2203, 51},  {9070, 112},  {9071, 113},   {10000, 113},
      {10001, 0}, {65535, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.index, CategoryIndex(c.category)) << c.category;
  for (int k = 1; k <= kCatalogueEntries; ++k) EXPECT_EQ(k, CategoryIndex(CategoryAt(k)));
}

TEST(Catalogue, NamesAsTheForumSpellsThem) {
  // Code page 437 bytes: 84h ä, 94h ö, 81h ü.
  EXPECT_EQ(" Der neueste Traatsch ", CategoryName(1000));
  // The literal is split because a hex escape takes in every hex digit that follows, and the c of
  // "cher" is one.
  EXPECT_EQ(" B\x81" "cher & Handb\x81" "cher ", CategoryName(1120));
  EXPECT_EQ(" Windos 95 ", CategoryName(2203));
  EXPECT_EQ(" Joysticks, M\x84use, Trackballs ", CategoryName(2080));
  EXPECT_EQ(" Br\x81" "cken zu anderen Systemen ", CategoryName(2600));
  EXPECT_EQ(" Abk\x81rzungen & Erkl\x84rungen ", CategoryName(3050));
  EXPECT_EQ(" Teil- & Komplettl\x94sungen ", CategoryName(3310));
  EXPECT_EQ(" Mesen & B\x94rsen ", CategoryName(3560));
  EXPECT_EQ(" Leimer & Betr\x81ger ", CategoryName(9030));
  EXPECT_EQ(CategoryName(1200), CategoryName(2000));
  EXPECT_EQ(CategoryName(3100), CategoryName(3400));
  // No rounding up here, unlike CategoryIndex: 1001 has index 2 but no name. 10000 is an entry and
  // still has none.
  for (int none : {0, 999, 1001, 1005, 9071, 10000, 65535})
    EXPECT_EQ("", CategoryName(static_cast<uint16_t>(none))) << none;
}

TEST(Catalogue, MainCategoryNameByHundred) {
  const struct {
    int hundred;
    const char* name;  // "" = nothing written
  } cases[] = {
      {0, ""},   {9, ""},   {10, " News"},
      {11, " Literatur"}, {12, " Hardware-Kurztests"},
      {13, " Software-Kurztests"}, {14, " Software-Kurztests"}, {15, " Software-Kurztests"},
      {16, ""},  {19, ""},  {20, " Hardware-Spezialistenecke"}, {21, " Hardware-Spezialistenecke"},
      {22, " Software-Spezialistenecke"}, {26, " Software-Spezialistenecke"},
      {27, ""},  {29, ""},  {30, " Praktiker berichten"}, {31, " Programmierer"},
      {32, " Anwendungen"}, {33, " Spieletips & -L\x94sungen"}, {34, " Datenfern\x81" "bertragung"},
      {35, " Kontakte"}, {36, ""}, {89, ""}, {90, " Diskussionen"}, {91, ""}, {100, ""}, {255, ""},
  };
  for (const auto& c : cases) {
    std::string want = c.name;
    // Names are blank-filled to 27 bytes, one per column in code page 437; a missing name stays
    // empty instead of becoming 27 blanks.
    if (!want.empty()) want.resize(27, ' ');
    EXPECT_EQ(want, MainCategoryName(static_cast<uint8_t>(c.hundred))) << c.hundred;
  }
  EXPECT_EQ(" Hardware-Spezialistenecke ", MainCategoryName(20));  // the longest: one blank left
  for (int m = 1; m <= kMainCategories; ++m) EXPECT_NE("", MainCategoryName(MainCategoryUpperHundred(m)));
}

class CatalogueScreen : public ScreenTest {};

TEST_F(CatalogueScreen, WritesAtTheCursorInTheCurrentAttribute) {
  g_console.attr = 0x1E;
  MoveCursor(3, 4);
  WriteMainCategoryName(34);
  // Column 3 plus the 27 columns written, padding included. The next name starts there and its 16
  // characters end at 46.
  EXPECT_EQ(30, CursorX());
  EXPECT_EQ(" Datenfernübertragung      ", TextAt(3, 4, 27));
  EXPECT_TRUE(AttrRun(3, 4, 27, 0x1E));
  WriteCategoryName(3560);
  EXPECT_EQ(" Mesen & Börsen ", TextAt(30, 4, 16));
  EXPECT_EQ(46, CursorX());

  // Values without a name leave the cursor and the screen alone.
  const std::string before = ScreenDump();
  // Two hundreds without a main category, then an entry without a name and a number that is no
  // entry.
  WriteMainCategoryName(17);
  WriteMainCategoryName(36);
  WriteCategoryName(10000);
  WriteCategoryName(1005);
  EXPECT_EQ(46, CursorX());
  EXPECT_EQ(before, ScreenDump());
}

}  // namespace
