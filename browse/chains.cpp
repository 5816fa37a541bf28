// The chain walks. Owns g_chain. Reads g_list (the starting post) and
// g_text's current post header; switches g_issue's issue in use as it goes
// (the current issue index stays), stores and fetches the store slots
// around the viewer, sets g_selection's top post and redraws the list.
#include "browse/chains.h"

#include <string>

#include "browse/post_list.h"
#include "browse/viewer.h"
#include "issue/post_lookup.h"
#include "issue/post_names.h"
#include "issue/prepare_text.h"
#include "issue/store.h"
#include "issue/switch_issue.h"
#include "screen/edition.h"
#include "screen/toolkit.h"
#include "search/selection.h"

ChainState g_chain{};

namespace {

constexpr uint16_t kEditorialCategory = 9000;  // " Fragen an den Verlag ": answered in the same issue

void ch_StoreSlot(int k) {
  if (g_store.store_ready) StoreSlot(k - 1, kSlotSizeKb);
}
void ch_FetchSlot(int k) {
  if (g_store.store_ready) FetchSlot(k - 1, kSlotSizeKb);
}

std::size_t ch_Bit(int k, uint16_t post) { return static_cast<std::size_t>(k - 1) * kMaxPostsCap + post; }

bool ch_Shown(int k, uint16_t post) { return post >= kMaxPostsCap || g_chain.shown.test(ch_Bit(k, post)); }

// The checks before either walk; false after a refusal (the list stays).
bool ch_MayWalk(bool back) {
  const PostHeader& h = g_text.current_post_header;
  const bool editorial = h.category == kEditorialCategory;
  const int n = g_issue.loaded_issue_count;
  const int c = g_issue.current_issue_index;
  if (editorial) return true;
  if (n == 1) {
    ShowError("Aber doch nicht bei >einer< eingelesenen Ausgabe!");
    return false;
  }
  if (back && c == 1) {
    ShowError(g_issue.current_issue_name + " ist doch die *erste* gelesene Ausgabe!");
    return false;
  }
  if (!back && c == n) {
    ShowError(g_issue.current_issue_name + " ist doch die *letzte* gelesene Ausgabe!");
    return false;
  }
  return true;
}

// The walk begins: the starting post goes to the list's first row and
// counts as shown.
void ch_Begin() {
  g_selection.top_post = g_list.current_post;
  g_chain.shown.reset();
  g_chain.shown.set(ch_Bit(g_issue.current_issue_index, g_list.current_post));
  g_chain.chain_mode = true;
  ClearRow(25, 0x0F);
}

// Post p of loaded issue k, which is in use, in the viewer; its text lines
// overwrite the post table, which comes back from the slot.
void ch_Show(int k, uint16_t p) {
  g_chain.shown.set(ch_Bit(k, p));
  g_text.prepared_post = g_edition->no_post_prepared;
  ShowPostText(p);
  ch_FetchSlot(k);
}

void ch_End() {
  SwitchIssue(g_issue.current_issue_index);
  DrawListPage();
  g_chain.chain_mode = false;
}

void ch_NotLoaded(const std::string& name) {
  ShowError("Die Bezugsausgabe " + name + " ist nicht eingelesen!");
}

// The post an answer refers to, in loaded issue k (put in use).
uint16_t ch_Referenced(int k, const PostHeader& h) {
  SwitchIssue(k);
  return FindPostByNumber(h.ref_year, h.ref_issue, h.ref_category, h.ref_number);
}

bool ch_ChainStart(const PostHeader& h) { return h.post_type == 'F' || h.post_type == 'I'; }

}  // namespace

void BackWalk() {
  if (!ch_MayWalk(true)) return;
  const PostHeader start = g_text.current_post_header;
  if (ch_ChainStart(start)) {
    ShowError("Bei Info und Frage gibt's keinen Vorlauf-Bezug!");
    return;
  }
  const std::string name = ReferenceIssueName(start);
  ch_StoreSlot(g_issue.current_issue_index);
  int k = FindLoadedIssue(name);
  if (k == 0) {
    ch_NotLoaded(name);
    return;
  }

  ch_Begin();
  uint16_t p = ch_Referenced(k, start);
  if (p == kNoPostFound) {
    ShowError("    Es wurde kein Bezugs-Beitrag gefunden!");
  } else {
    // From post to post as long as each is an answer; the viewer copies the
    // header of the post it shows into the current post header.
    while (!ch_Shown(k, p)) {
      ch_Show(k, p);
      const PostHeader h = g_text.current_post_header;
      if (ch_ChainStart(h)) break;
      const std::string next = ReferenceIssueName(h);
      k = FindLoadedIssue(next);
      if (k == 0) {
        ch_NotLoaded(next);
        break;
      }
      ClearRow(25, 0x0F);
      p = ch_Referenced(k, h);
      if (p == kNoPostFound) break;
    }
  }
  ch_End();
}

void ForwardWalk() {
  if (!ch_MayWalk(false)) return;
  const int c = g_issue.current_issue_index;
  ch_StoreSlot(c);
  const PostHeader target = g_text.current_post_header;
  const int year = CurrentIssueYear();
  const int number = CurrentIssueNumber();
  ch_Begin();

  // Every direct answer, issue by issue from this one on, each issue in
  // post table order; issues without one are passed over without a word.
  for (int k = c; k <= g_issue.loaded_issue_count && !g_issue.issue_list[static_cast<std::size_t>(k)].empty();
       ++k) {
    if (k != c) SwitchIssue(k);
    uint16_t s = 0;
    while (s < g_issue.post_count) {
      const uint16_t p = FindNextReferrer(year, number, target.category, target.post_number, s);
      if (p == kNoPostFound) break;
      if (!ch_Shown(k, p)) ch_Show(k, p);
      s = static_cast<uint16_t>(p + 1);
    }
  }
  ShowError("   Kein (weiterer) Folge-Beitrag vorhanden!");
  ch_End();
}
