// The progress bar: window and track, one step per so many items from the
// step after the one counted as shown, the inline form and the close.
#include "screen/progress_bar.h"

#include "platform/memory/bios.h"
#include "screen/toolkit.h"
#include "support/screen_test.h"

namespace {

class ProgressBarTest : public ScreenTest {};

TEST_F(ProgressBarTest, StepsFillTheTrackAndCloseRestores) {
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "monochrome" : "colour");
    g_machine.equipment_word = mono ? 0x0036 : 0x0026;
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) VideoCell(x, y) = Cell{'x', 0x07};
    // 10 items a step, steps 0 and 1 counted as shown: item 20 fills the
    // first place of the track, item 25 nothing more, item 30 the second.
    ProgressBar bar = OpenProgressBar(20, 10, 40, 12, {.x = 25, .len = 8, .per_step = 10, .shown = 1});
    EXPECT_EQ(CharAt(20, 10), 218);
    EXPECT_EQ(AttrAt(20, 10), 30);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(CharAt(25 + i, 11), 178);
      EXPECT_EQ(AttrAt(25 + i, 11), 29);
    }
    const int presents = g_headless.presents;
    for (uint32_t done = 0; done <= 30; done += 5) AdvanceProgressBar(bar, done);
    EXPECT_EQ(g_headless.presents, presents + 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(CharAt(25 + i, 11), mono ? ' ' : 178) << i;
      EXPECT_EQ(AttrAt(25 + i, 11), 26) << i;
    }
    EXPECT_EQ(AttrAt(27, 11), 29);
    CloseProgressBar(bar);
    EXPECT_TRUE(AttrRun(20, 10, 21, 0x07));
    EXPECT_EQ(TextAt(20, 11, 21), std::string(21, 'x'));
  }
}

TEST_F(ProgressBarTest, InlineStepsAndNoBar) {
  MoveCursor(10, 5);
  g_console.attr = 0x1E;
  ProgressBar inline_bar = InlineProgress(70, 0);
  AdvanceProgressBar(inline_bar, 69);
  AdvanceProgressBar(inline_bar, 70);
  AdvanceProgressBar(inline_bar, 140);
  EXPECT_EQ(CharAt(10, 5), 178);
  EXPECT_EQ(CharAt(11, 5), 178);
  EXPECT_EQ(AttrAt(11, 5), 0x1E);
  EXPECT_EQ(CharAt(12, 5), ' ');
  CloseProgressBar(inline_bar);  // no window: nothing to restore
  EXPECT_EQ(CharAt(10, 5), 178);

  ProgressBar none = kNoProgressBar;
  const int presents = g_headless.presents;
  for (uint32_t done = 0; done < 1000; done += 70) AdvanceProgressBar(none, done);
  EXPECT_EQ(CharAt(12, 5), ' ');
  EXPECT_EQ(g_headless.presents, presents);
}

}  // namespace
