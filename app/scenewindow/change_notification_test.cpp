/*
 * Checks how a change kind becomes a set of window bits in SceneDocument, and how those bits are
 * used up. NotifyChange sets the bits, RefreshToolWindows offers them to their windows and keeps
 * those whose window is closed, and a material purge is asked for once per notification. Windows
 * takes the place of the real tool windows by overriding the two hooks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "app/scenewindow/scene_document.h"

namespace {

// The tool windows as open or closed, recording their refreshes in order.
struct Windows : SceneDocument {
  std::set<std::uint32_t> open;
  std::vector<std::uint32_t> refreshed;
  int purges = 0;
  bool RefreshToolWindow(std::uint32_t bit) override {
    // False marks the window as closed, so the document keeps the bit for a later refresh.
    if (!open.count(bit)) return false;
    refreshed.push_back(bit);
    return true;
  }
  void RequestMaterialPurge() override { ++purges; }
};

TEST(ChangeNotification, OutOfRangeKindsSetTheContentBits) {
  for (int kind : {22, 0xF5, -1, -1000}) EXPECT_EQ(SceneDocument::ChangeBits(kind), 0xF5u) << kind;
  // Every kind from 0 to 21 against the union of the bits of its windows.
  const std::uint32_t content = 0x01 | 0x04 | 0x10 | 0x20 | 0x40 | 0x80;
  const std::uint32_t expected[22] = {0,          0xFF,         content & ~0x01u, content,          content & ~0x04u,
                                      content,    content,      content,          content & ~0x20u, content & ~0x40u,
                                      content & ~0x80u, content & ~0x10u, 0x01, 0x02, 0x04, 0, 0x08, 0, 0x20, 0x40,
                                      0x80,       0x10};
  for (int kind = 0; kind < 22; ++kind) EXPECT_EQ(SceneDocument::ChangeBits(kind), expected[kind]) << kind;
}

TEST(ChangeNotification, RefreshRunsInBitOrderAndKeepsAMissingWindowsBit) {
  const struct {
    int kind;
    std::set<std::uint32_t> open;
    std::vector<std::uint32_t> refreshed;
    std::uint32_t left;
  } cases[] = {
      {20, {0x80, 0x40}, {0x80}, 0},
      {1, {0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, {0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, 0},
      {1, {0x40, 0x02}, {0x02, 0x40}, 0xFF & ~0x01u & ~0x40u & ~0x02u},
      {3, {}, {}, 0xF5 & ~0x01u},
      {12, {}, {}, 0},
      {0, {0x80}, {}, 0},
  };
  // Bit 0x01 is cleared without any window: kind 1 sets 0xFF, and with 0x02 and 0x40 open the
  // refresh leaves 0xBC.
  for (const auto& c : cases) {
    Windows w;
    w.open = c.open;
    w.NotifyChange(c.kind);
    w.RefreshToolWindows();
    EXPECT_EQ(w.refreshed, c.refreshed) << c.kind;
    EXPECT_EQ(w.GetChangeFlags(), c.left) << c.kind;
  }
  // A closed window is refreshed at the first refresh after it opens.
  Windows w;
  w.NotifyChange(19);
  w.RefreshToolWindows();
  EXPECT_EQ(w.GetChangeFlags(), 0x40u);
  w.open = {0x40};
  w.RefreshToolWindows();
  EXPECT_EQ(w.refreshed, std::vector<std::uint32_t>{0x40});
  EXPECT_EQ(w.GetChangeFlags(), 0u);
}

TEST(ChangeNotification, OneNotificationAsksForOnePurge) {
  Windows w;  // no window open: the bits stay, so every idle refreshes
  w.NotifyChange(1);
  for (int idle = 0; idle < 3; ++idle)
    if (w.GetChangeFlags() != 0) w.RefreshToolWindows();
  EXPECT_EQ(w.purges, 1);
  // Kind 18 sets 0x20 and not 0x01, so the purge follows the notification and not bit 0x01; the
  // second refresh, with 0x20 still set, adds none.
  w.NotifyChange(18);
  w.RefreshToolWindows();
  w.RefreshToolWindows();
  EXPECT_EQ(w.purges, 2);
}

}  // namespace
