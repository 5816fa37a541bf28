// The field editor. Reads the input mode of g_toolkit; writes the field's
// cells in g_vmem and leaves the current attribute at done_attr.
#include "screen/edit_line.h"

#include <algorithm>

#include "platform/keys.h"
#include "platform/vmem.h"
#include "screen/toolkit.h"

namespace {

constexpr uint8_t kFieldAttr = 15;   // the field while it is edited
constexpr uint8_t kCursorAttr = 112; // the place under the block cursor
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

}  // namespace

std::string EditLine(int x, int y, int max_len, std::string_view initial, uint8_t done_attr) {
  EditField f{x, y, max_len, std::string(initial.substr(0, static_cast<std::size_t>(max_len)))};
  f.buf.resize(static_cast<std::size_t>(max_len), static_cast<char>(kEmptyPlace));
  f.buf.push_back(' ');
  g_console.attr = kFieldAttr;
  for (int p = 1; p <= max_len; ++p) f.Show(p, kFieldAttr);

  int cur = 1;
  // Every move first rewrites the place it leaves, so one block cursor shows.
  auto move_to = [&](int place) {
    f.Show(cur, kFieldAttr);
    cur = place;
  };
  for (;;) {
    if (cur == max_len + 1) f.At(cur) = ' ';
    f.Show(cur, kCursorAttr);
    MoveCursor(x + cur - 1 <= kScreenCols ? x + cur - 1 : kScreenCols, y);

    uint8_t b = ReadKeyCode();
    if (el_Typeable(b)) {
      if (cur > max_len) {
        RefusalSound();
        continue;
      }
      f.At(cur) = static_cast<char>(b);
      f.Show(cur, kFieldAttr);
      ++cur;
      continue;
    }
    switch (b) {
      case keys::kBackspace:
        if (cur >= 2) {
          move_to(cur - 1);
          f.At(cur) = static_cast<char>(kEmptyPlace);
        }
        continue;
      case keys::kEnter: {
        f.Show(cur, kFieldAttr);
        std::string text = f.buf.substr(0, static_cast<std::size_t>(max_len));
        while (!text.empty() && (text.back() == static_cast<char>(kEmptyPlace) || text.back() == ' '))
          text.pop_back();
        std::replace(text.begin(), text.end(), static_cast<char>(kEmptyPlace), ' ');
        f.Redisplay(text, done_attr);
        return text;
      }
      case keys::kEsc:
        f.Redisplay("", done_attr);
        return kEscapeResult;
      case 0:
        break;
      default:
        RefusalSound();
        continue;
    }

    switch (ReadKeyCode()) {
      case scan::kLeft:
        if (cur >= 2) move_to(cur - 1);
        break;
      case scan::kRight:
        if (cur <= max_len) move_to(cur + 1);
        break;
      case scan::kHome:
        if (cur >= 2) move_to(1);
        break;
      case scan::kEnd:
        if (cur < max_len) move_to(el_EndPlace(f));
        break;
      case scan::kInsert:
        // One empty place opens at the cursor; the last place's character
        // falls off the end.
        if (cur < max_len) {
          for (int p = max_len; p > cur; --p) {
            f.At(p) = f.At(p - 1);
            f.Show(p, kFieldAttr);
          }
          f.At(cur) = static_cast<char>(kEmptyPlace);
        }
        break;
      case scan::kDelete:
        if (cur < max_len) {
          for (int p = cur; p < max_len; ++p) {
            f.At(p) = f.At(p + 1);
            f.Show(p, kFieldAttr);
          }
          f.At(max_len) = static_cast<char>(kEmptyPlace);
          f.Show(max_len, kFieldAttr);
        }
        break;
      default:
        RefusalSound();
        break;
    }
  }
}
