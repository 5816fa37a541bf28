// The search criteria dialog. Reads and writes g_criteria (the
// all-categories flag survives the dialog, every other field starts anew),
// switches the toolkit's input mode for the question number, and ends with
// the search run.
#include "search/dialog.h"

#include <string>

#include "platform/text/cp437.h"
#include "screen/edit_line.h"
#include "screen/edition.h"
#include "screen/toolkit.h"
#include "search/criteria.h"
#include "search/dialog_texts.h"
#include "search/run.h"

namespace {

constexpr uint8_t kBoxAttr = 0x7F;
constexpr uint8_t kLineAttr = 0x1E;
constexpr uint8_t kDoneAttr = 0x1F;  // typed fields, answers, the all-categories line
constexpr uint8_t kHintAttr = 0x5B;
constexpr uint8_t kQuestionAttr = 0x3B;
constexpr uint8_t kTextColumn = 27;  // the dialog's lines
constexpr int kFieldColumn = 37;     // the three text fields
constexpr int kFieldWidth = 16;
constexpr int kAnswerColumn = 50;  // J/N and the question number
constexpr int kAllCategoriesRow = 19;

void sd_OpenHint(int y1, int y2, std::span<const PlacedText> lines) {
  OpenFrame(7, y1, 74, y2, U'┌'_cp, kHintAttr, kHintAttr);
  WritePlacedTexts(lines);
}

void sd_ShowAllCategoriesLine() {
  WriteAt(kTextColumn, kAllCategoriesRow, kDoneAttr, " Suche über  alle  Rubriken "_cp);
}

void sd_DrawBox() {
  OpenFrame(23, 8, 58, 23, ' ', kBoxAttr, kBoxAttr);
  OpenFrame(24, 8, 57, 23, U'┌'_cp, kBoxAttr, kBoxAttr);
  WriteAt(33, 8, kBoxAttr, " Suchkriterien ");
  const std::string blank(28, ' ');
  for (int row : {9, 11, 14, 18, 19, 20}) WriteAt(kTextColumn, row, kLineAttr, blank);
  WriteAt(kTextColumn, 10, kLineAttr, " Pseudo   ................  ");
  WriteAt(kTextColumn, 12, kLineAttr, " Thema    ................  ");
  WriteAt(kTextColumn, 13, kLineAttr, " Wort     ................  ");
  WriteAt(kTextColumn, 15, kLineAttr, " Infos                 J/N  ");
  WriteAt(kTextColumn, 16, kLineAttr, " Fragen                J/N  ");
  WriteAt(kTextColumn, 17, kLineAttr, " Antworten             J/N  ");
  WriteAt(kTextColumn, 22, kLineAttr, " ESC ");
  if (g_criteria.all_categories)
    sd_ShowAllCategoriesLine();
  else
    WriteAt(kTextColumn, kAllCategoriesRow, kLineAttr, " Antwort zu lfd. Nr.   ...  ");
}

// The offer to widen the search to every category, in a window from row y1
// to y1 + 5 just below the field it follows. Asked at most once: a yes sets
// the flag, and no later field asks while it is set.
void sd_AskAllCategories(int y1, const std::string& typed) {
  if (g_criteria.all_categories) return;
  const int y2 = y1 + 5;
  OpenFrame(7, y1, 74, y2, U'┌'_cp, kQuestionAttr, kQuestionAttr);
  WriteAt(10, y1 + 1, kQuestionAttr, "Sie können die Suche nach  "_cp);
  WriteGlyphs(PadRight(typed, kFieldWidth));
  WriteText(" über alle Rubriken"_cp);
  WriteAt(10, y1 + 2, kQuestionAttr, "dieser Ausgabe laufen lassen oder sie auf die momentane Rubrik");
  WriteAt(10, y1 + 3, kQuestionAttr, "einschränken."_cp);
  WriteAt(25, y1 + 4, kQuestionAttr, "Suche in allen Rubriken?   ");
  WriteIn(0xBB, "J / N");
  g_criteria.all_categories = ReadYesNo();
  RestoreArea(7, y1, 74, y2);
  if (g_criteria.all_categories) sd_ShowAllCategoriesLine();
}

// One text field with its hint window above the dialog. Gives false after
// ESC, with the field holding the escape result.
bool sd_TextField(int row, int hint_y2, std::span<const PlacedText> hint, std::string* field) {
  sd_OpenHint(1, hint_y2, hint);
  *field = EditLine(kFieldColumn, row, kFieldWidth, "", kDoneAttr);
  RestoreArea(7, 1, 74, hint_y2);
  return *field != kEscapeResult;
}

// The three post types, asked J/N one after the other. ESC here is only no,
// so the " ESC " hint goes while they are asked.
void sd_AskTypes() {
  SearchCriteria& c = g_criteria;
  const bool hint = !c.all_categories;
  WriteAt(kTextColumn, 22, kBoxAttr, "     ");
  if (hint) sd_OpenHint(1, 7, g_edition->multi_issue ? kTypesHintMulti : kTypesHintSingle);
  const struct {
    int row;
    bool* flag;
  } types[] = {{15, &c.infos}, {16, &c.fragen}, {17, &c.antworten}};
  for (const auto& t : types) {
    WriteAt(kAnswerColumn, t.row, 0x9F, "J/N");
    *t.flag = ReadYesNo();
    WriteAt(kAnswerColumn - 1, t.row, kDoneAttr, *t.flag ? " ja " : "nein");
  }
  WriteAt(kTextColumn, 22, kDoneAttr, " ESC ");
  if (hint) RestoreArea(7, 1, 74, 7);
}

// The number of a question whose answers are wanted, digits only. Within
// one category only: an all-categories search does not ask it.
void sd_AskQuestionNumber() {
  SearchCriteria& c = g_criteria;
  const bool multi = g_edition->multi_issue;
  const int hint_y1 = multi ? 2 : 1;
  sd_OpenHint(hint_y1, 7, multi ? kNumberHintMulti : kNumberHintSingle);
  SetDigitsOnlyInput();
  const std::string text = EditLine(kAnswerColumn, kAllCategoriesRow, 3, "", kDoneAttr);
  RestoreArea(7, hint_y1, 74, 7);
  SetFreeTextInput();
  if (text == kEscapeResult || text.empty()) return;
  // A place skipped with the cursor keys comes back as a blank between the
  // digits; the number is made of the digits alone. 0, 00 and 000 count as
  // a criterion that no post meets.
  uint16_t number = 0;
  for (char ch : text)
    if (ch >= '0' && ch <= '9') number = static_cast<uint16_t>(number * 10 + (ch - '0'));
  ++c.criteria_count;
  c.question_number = number;
}

// Steps through the fields in their order; ESC in any text field ends the
// entry with the fields not yet asked left empty or false.
void sd_AskFields() {
  SearchCriteria& c = g_criteria;
  if (!sd_TextField(10, 7, kPseudonymHint, &c.pseudonym)) return;
  if (!c.pseudonym.empty()) {
    ++c.criteria_count;
    c.pseudonym_key = PseudonymKey(c.pseudonym);
    sd_AskAllCategories(11, c.pseudonym);
  }
  if (!sd_TextField(12, 7, kTopicHint, &c.topic)) {
    c.topic.clear();
    return;
  }
  if (!c.topic.empty()) {
    ++c.criteria_count;
    sd_AskAllCategories(13, c.topic);
  }
  if (!sd_TextField(13, 9, kWordHint, &c.word)) {
    c.word.clear();
    return;
  }
  // The word narrows the result but is no criterion of its own.
  if (!c.word.empty()) sd_AskAllCategories(14, c.word);
  sd_AskTypes();
  if (!c.all_categories) sd_AskQuestionNumber();
}

}  // namespace

void ShowSearchNote() {
  OpenFrame(7, 4, 74, 21, U'┌'_cp, kHintAttr, kHintAttr);
  WritePlacedTexts(kSearchNote);
  ShowContinueMarker(36, 21, kHintAttr);
  WaitKey();
  RestoreArea(7, 4, 74, 21);
}

void SearchDialog() {
  SearchCriteria& c = g_criteria;
  if (g_edition->multi_issue && c.note_flag) ShowSearchNote();
  sd_DrawBox();
  c.pseudonym.clear();
  c.pseudonym_key.clear();
  c.topic.clear();
  c.word.clear();
  c.infos = c.fragen = c.antworten = false;
  c.question_number = 0;
  c.criteria_count = 0;
  sd_AskFields();
  RunSearch();
}
