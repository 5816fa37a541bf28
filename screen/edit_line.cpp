// The field editor. Reads the input mode of g_toolkit; writes the field's
// cells in g_vmem and leaves the current attribute at done_attr.
#include "screen/edit_line.h"

#include <algorithm>

#include "platform/text/keys.h"
#include "platform/screen/vmem.h"
#include "screen/toolkit.h"

namespace {

constexpr uint8_t kFieldAttr = 0x0F;   // the field while it is edited
constexpr uint8_t kCursorAttr = 0x70;  // the place under the block cursor
constexpr uint8_t kEmptyPlace = '_';

struct EditField {
  int x, y, max_len;
  // Places 1 .. max_len, and place max_len + 1 just behind the field, which
  // holds a blank while the cursor stands there.
  std::string buf;

  char& At(int place) { return buf[static_cast<std::size_t>(place - 1)]; }

  // Cells are written directly: a field may end in column 80 of row 25, and
  // a write through the console there would scroll the screen.
  void Show(int place, uint8_t attr) {
    int col = x + place - 1;
    if (col > kScreenCols) return;
    VideoCell(col, y) = Cell{static_cast<uint8_t>(At(place)), attr};
  }

  void Redisplay(const std::string& text, uint8_t done_attr) {
    g_console.attr = done_attr;
    std::string shown = PadRight(text, max_len + 1);
    for (int i = 0; i < static_cast<int>(shown.size()) && x + i <= kScreenCols; ++i)
      VideoCell(x + i, y) = Cell{static_cast<uint8_t>(shown[static_cast<std::size_t>(i)]), done_attr};
    MoveCursor(x, y);
  }
};

bool el_Typeable(uint8_t b) {
  if (g_toolkit.digits_only) return b >= '0' && b <= '9';
  return b >= 32;
}

// Just behind the last filled place, but never behind the field; place 1
// when the field is empty.
int el_EndPlace(EditField& f) {
  int p = f.max_len;
  while (p > 1 && f.At(p) == kEmptyPlace) --p;
  if (f.At(p) == kEmptyPlace) return 1;
  return std::min(p + 1, f.max_len);
}

// The field being edited and the place of its block cursor (max_len + 1:
// just behind the field).
struct Editing {
  EditField f;
  int cur;

  // Every move first rewrites the place it leaves, so one block cursor shows.
  void MoveTo(int place) {
    f.Show(cur, kFieldAttr);
    cur = place;
  }
};

void el_Left(Editing& e) {
  if (e.cur >= 2) e.MoveTo(e.cur - 1);
}

void el_Right(Editing& e) {
  if (e.cur <= e.f.max_len) e.MoveTo(e.cur + 1);
}

void el_Home(Editing& e) {
  if (e.cur >= 2) e.MoveTo(1);
}

void el_End(Editing& e) {
  if (e.cur < e.f.max_len) e.MoveTo(el_EndPlace(e.f));
}

// One empty place opens at the cursor; the last place's character falls off
// the end.
void el_Insert(Editing& e) {
  if (e.cur >= e.f.max_len) return;
  for (int p = e.f.max_len; p > e.cur; --p) {
    e.f.At(p) = e.f.At(p - 1);
    e.f.Show(p, kFieldAttr);
  }
  e.f.At(e.cur) = static_cast<char>(kEmptyPlace);
}

// The character at the cursor goes; the rest moves one place left.
void el_Delete(Editing& e) {
  if (e.cur >= e.f.max_len) return;
  for (int p = e.cur; p < e.f.max_len; ++p) {
    e.f.At(p) = e.f.At(p + 1);
    e.f.Show(p, kFieldAttr);
  }
  e.f.At(e.f.max_len) = static_cast<char>(kEmptyPlace);
  e.f.Show(e.f.max_len, kFieldAttr);
}

// The extended keys of the editor, by scan code; any other one is refused.
struct EditKey {
  uint8_t scan;
  void (*action)(Editing& e);
};

constexpr EditKey kEditKeys[] = {
    {scan::kLeft, el_Left},     {scan::kRight, el_Right},   {scan::kHome, el_Home},
    {scan::kEnd, el_End},       {scan::kInsert, el_Insert}, {scan::kDelete, el_Delete},
};

void el_ExtendedKey(Editing& e, uint8_t code) {
  for (const EditKey& k : kEditKeys)
    if (k.scan == code) return k.action(e);
  RefusalSound();
}

// A typed character overwrites the place at the cursor; behind the field
// there is no place for it.
void el_Type(Editing& e, uint8_t b) {
  if (e.cur > e.f.max_len) {
    RefusalSound();
    return;
  }
  e.f.At(e.cur) = static_cast<char>(b);
  e.f.Show(e.cur, kFieldAttr);
  ++e.cur;
}

void el_Backspace(Editing& e) {
  if (e.cur < 2) return;
  e.MoveTo(e.cur - 1);
  e.f.At(e.cur) = static_cast<char>(kEmptyPlace);
}

// What Enter returns: the text with trailing blanks and underscores cut and
// the inner underscores turned into blanks.
std::string el_Result(const EditField& f) {
  std::string text = f.buf.substr(0, static_cast<std::size_t>(f.max_len));
  while (!text.empty() && (text.back() == static_cast<char>(kEmptyPlace) || text.back() == ' ')) text.pop_back();
  std::replace(text.begin(), text.end(), static_cast<char>(kEmptyPlace), ' ');
  return text;
}

}  // namespace

std::string EditLine(int x, int y, int max_len, std::string_view initial, uint8_t done_attr) {
  Editing e{{x, y, max_len, std::string(initial.substr(0, static_cast<std::size_t>(max_len)))}, 1};
  e.f.buf.resize(static_cast<std::size_t>(max_len), static_cast<char>(kEmptyPlace));
  e.f.buf.push_back(' ');
  g_console.attr = kFieldAttr;
  for (int p = 1; p <= max_len; ++p) e.f.Show(p, kFieldAttr);

  for (;;) {
    if (e.cur == max_len + 1) e.f.At(e.cur) = ' ';
    e.f.Show(e.cur, kCursorAttr);
    MoveCursor(x + e.cur - 1 <= kScreenCols ? x + e.cur - 1 : kScreenCols, y);

    const uint8_t b = ReadKeyCode();
    if (el_Typeable(b)) {
      el_Type(e, b);
    } else if (b == keys::kBackspace) {
      el_Backspace(e);
    } else if (b == keys::kEnter) {
      e.f.Show(e.cur, kFieldAttr);
      std::string text = el_Result(e.f);
      e.f.Redisplay(text, done_attr);
      return text;
    } else if (b == keys::kEsc) {
      e.f.Redisplay("", done_attr);
      return kEscapeResult;
    } else if (b == 0) {
      el_ExtendedKey(e, ReadKeyCode());
    } else {
      RefusalSound();
    }
  }
}
