/*
 * Checks that a file name asked for in whatever letter case is turned into the spelling the
 * directory holds, and that opening for reading goes through the same matching.
 */
#include "platform/dosfile.h"

#include "support/screen_test.h"

namespace {

class DosFileTest : public ScreenTest {};

TEST_F(DosFileTest, NamesMatchWithoutRegardToCase) {
  dir()->Write("1997-01.DBF", "upper");
  dir()->Write("Mixed.Dbt", "mixed");
  struct Case {
    const char* asked;
    const char* found;
  };
  // A name without a match comes back as it was asked, and a directory part stays in front of the
  // matched name.
  for (const Case& c : {Case{"1997-01.DBF", "1997-01.DBF"}, Case{"1997-01.dbf", "1997-01.DBF"},
                        Case{"mixed.dbt", "Mixed.Dbt"}, Case{"MIXED.DBT", "Mixed.Dbt"},
                        Case{"missing.dbf", "missing.dbf"}, Case{"./1997-01.dbf", "./1997-01.DBF"}})
    EXPECT_EQ(DosHostName(c.asked), c.found) << c.asked;

  // Several spellings: the exact one wins, else the one that sorts first.
  dir()->Write("two.dbf", "small");
  dir()->Write("Two.Dbf", "mixed");
  EXPECT_EQ(DosHostName("two.dbf"), "two.dbf");
  // No exact spelling exists here, and 'T' sorts before 't', so Two.Dbf comes before two.dbf.
  EXPECT_EQ(DosHostName("TWO.dbf"), "Two.Dbf");
  dir()->Write("TWO.DBF", "capitals");
  EXPECT_EQ(DosHostName("two.DBF"), "TWO.DBF");

  DosFile f;
  ASSERT_EQ(DosOpenRead("1997-01.dbf", &f), kDosOk);
  char buf[8];
  uint32_t got = 0;
  EXPECT_EQ(DosRead(f, buf, sizeof buf, &got), kDosOk);
  EXPECT_EQ(std::string(buf, got), "upper");
  EXPECT_EQ(DosClose(f), kDosOk);
  EXPECT_EQ(DosOpenRead("nothing.dbf", &f), kDosFileNotFound);
}

}  // namespace
