#include "platform/files/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  for (const Case& c : {Case{"1997-01.DBF", "1997-01.DBF"}, Case{"1997-01.dbf", "1997-01.DBF"},
                        Case{"mixed.dbt", "Mixed.Dbt"}, Case{"MIXED.DBT", "Mixed.Dbt"},
                        Case{"missing.dbf", "missing.dbf"}, Case{"./1997-01.dbf", "./1997-01.DBF"}})
    EXPECT_EQ(DosHostName(c.asked), c.found) << c.asked;

  // Several spellings: the exact one wins, else the one that sorts first.
  dir()->Write("two.dbf", "small");
  dir()->Write("Two.Dbf", "mixed");
  EXPECT_EQ(DosHostName("two.dbf"), "two.dbf");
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

// A temporary file is made anew: a hard link, a symbolic link or an old
// file under its name is taken away, and the file linked to keeps its bytes.
TEST_F(DosFileTest, NewFilesNeverWriteThroughWhatIsThere) {
  dir()->Write("victim", "keep me");
  ASSERT_EQ(link("victim", "ZEIG"), 0);
  ASSERT_EQ(symlink("victim", "int.zek"), 0);
  dir()->Write("H_DAT", "old handles");
  for (const char* name : {"ZEIG", "INT.ZEK", "H_DAT"}) {
    DosFile f;
    ASSERT_EQ(DosCreateNew(name, &f), kDosOk) << name;
    ASSERT_EQ(DosWrite(f, "new", 3), kDosOk);
    ASSERT_EQ(DosClose(f), kDosOk);
  }
  EXPECT_EQ(dir()->Read("victim"), "keep me");
  EXPECT_EQ(dir()->Read("ZEIG"), "new");
  EXPECT_EQ(dir()->Read("int.zek"), "new");  // the name as it was, now a file of its own
  EXPECT_EQ(dir()->Read("H_DAT"), "new");
  struct stat st {};
  ASSERT_EQ(lstat("int.zek", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  ASSERT_EQ(stat("victim", &st), 0);
  EXPECT_EQ(st.st_nlink, 1u);
  // A directory under the name is not removed: access denied.
  ASSERT_EQ(mkdir("INT.ZEK", 0700), 0);
  DosFile f;
  EXPECT_EQ(DosCreateNew("INT.ZEK", &f), kDosAccessDenied);
}

// A handle that is opened again lets go of the file it held, whichever way
// it is opened.
TEST_F(DosFileTest, AHandleOpenedAgainClosesItsOldFile) {
  dir()->Write("OLD.DBF", "old");
  dir()->Write("NEW.DBF", "new");
  const struct {
    const char* what;
    int (*open)(std::string_view, DosFile*);
  } ways[] = {{"open", DosOpenRead}, {"create new", DosCreateNew}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    DosFile f;
    ASSERT_EQ(DosOpenRead("OLD.DBF", &f), kDosOk);
    const int old_fd = f.fd;
    ASSERT_EQ(w.open("NEW.DBF", &f), kDosOk);
    EXPECT_EQ(fcntl(old_fd, F_GETFD), -1);
    EXPECT_EQ(DosClose(f), kDosOk);
  }
}

}  // namespace
