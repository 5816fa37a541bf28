// The archive of posts that are hard to write as mail. Fixed bytes, no
// random part.
#include "tools/lib/mail_edges.h"

#include "platform/text/cp437.h"

namespace {

// Builds two issues in memory whose posts strain a conversion to mail: odd bytes, blank or
// impossible dates, overlong names, and references that are missing, circular or lead outside the
// archive. Names and topics are given as UTF-8 and converted to code page 437 here, while texts
// must already be in that code page. BuildIssue then turns each list of posts, in record order,
// into a file pair.
SamplePost me_Post(char type, uint16_t category, uint16_t number, const char* pseudonym_utf8, const char* topic_utf8,
                   const std::string& date, const std::string& text_cp437) {
  SamplePost p;
  p.type = type;
  p.category = category;
  p.number = number;
  p.pseudonym = Cp437FromUtf8(pseudonym_utf8);
  p.topic = Cp437FromUtf8(topic_utf8);
  p.date = date;
  p.text = text_cp437;
  return p;
}

// The year comes before the issue, and both are uint8_t, so swapped arguments would compile
// unnoticed. The topic stays blank.
SamplePost me_Answer(uint16_t category, uint16_t number, const char* pseudonym_utf8, const std::string& date,
                     const std::string& text_cp437, uint8_t ref_year, uint8_t ref_issue, uint16_t ref_category,
                     uint16_t ref_number) {
  SamplePost p = me_Post('A', category, number, pseudonym_utf8, "", date, text_cp437);
  p.ref_year = ref_year;
  p.ref_issue = ref_issue;
  p.ref_category = ref_category;
  p.ref_number = ref_number;
  return p;
}

}  // namespace

std::vector<std::pair<std::string, IssueFiles>> BuildMailEdgeArchive() {
  std::vector<std::pair<std::string, IssueFiles>> archive;
  IssueWriteOptions o;
  o.year = 98;
  o.month = 7;
  o.day = 4;
  {
    std::vector<SamplePost> posts;
    posts.push_back(me_Post('F', 1000, 1, "Dr. \"Öl\" Kühn", "Sommerzeit: =?Frage?= über Öl & Größe", "19980704", ""));
    // The NUL is appended as a char, because a literal converted to std::string would end at it.
    posts[0].text = std::string("From the start\r\n>From quoted\r\nlone CR\rlone LF\nESC\x1B[2J NUL") + '\0' +
                    "DEL\x7F Tab\there\r\nGr\x81\xE1" "e \xC9\xCD\xBB\r\n";
    // Eight blanks are not an empty string, so the writer keeps them instead of putting in the
    // issue's date.
    posts.push_back(me_Answer(1000, 2, "Netzkatze", "        ", std::string(1500, 'x') + "\r\nEnde\r\n", 98, 7, 1000,
                              1));
    // Month 13, day 40, and a reference to an issue that is not in this archive; the next answer
    // shares that reference.
    posts.push_back(me_Answer(1000, 3, "Bärbel", "19981340", "Wo ist die Frage?\r\n", 97, 12, 1000, 9));
    posts.push_back(me_Answer(1000, 4, "Der Grübler", "19980705", "Die Frage fehlt auch mir.\r\n", 97, 12, 1000, 9));
    // With all four reference values 0 the writer leaves the fields blank, though the type is
    // still A.
    posts.push_back(me_Answer(1000, 5, "DOS-Opa", "19980706", "Ohne Bezug.\r\n", 0, 0, 0, 0));
    posts.push_back(me_Answer(1000, 6, "Pixelhexe", "19980707", "Im Kreis, eins.\r\n", 98, 7, 1000, 7));
    posts.push_back(me_Answer(1000, 7, "Pixelhexe", "19980708", "Im Kreis, zwei.\r\n", 98, 7, 1000, 6));
    SamplePost empty = me_Post('I', 1000, 8, "", "", "19980709", "");
    // Without this flag even an empty text would get a block holding just its 1Ah.
    empty.no_memo = true;
    posts.push_back(empty);
    posts.push_back(me_Post('X', 1000, 9, "Kai", "Unbekannte Art", "19980710", "Art X.\r\n"));
    // The topic converts to 51 bytes, so the writer cuts its last letter to fit 50.
    posts.push_back(me_Post('F', 2120, 1, "éééééééééééééééééééééééé",
                            "ÄÖÜäöüß ÄÖÜäöüß ÄÖÜäöüß ÄÖÜäöüß ÄÖÜäöüß ÄÖÜäöüß äöü", "19980711",
                            "Lange Namen.\r\n"));
    archive.emplace_back("1998-07", BuildIssue(posts, o));
  }
  o.month = 8;
  {
    std::vector<SamplePost> posts;
    posts.push_back(me_Answer(1000, 1, "Lötkolben", "19980801", "Weiter im August.\r\n", 98, 7, 1000, 2));
    // Refers forward to a September issue that the archive does not hold.
    posts.push_back(me_Answer(1000, 2, "Lötkolben", "19980802", "Vorgriff auf September.\r\n", 98, 9, 1000, 1));
    posts.push_back(me_Post('F', 9000, 1, "Sysop Süd", "Umstellung im Oktober", "19981025", "Winterzeit.\r\n"));
    posts.push_back(me_Post('F', 9000, 2, "Sysop Süd", "Umstellung im März", "19980329", "Sommerzeit.\r\n"));
    archive.emplace_back("1998-08", BuildIssue(posts, o));
  }
  return archive;
}
