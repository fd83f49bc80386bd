/*
 * Checks that invalidating one kind clears the marks of that kind alone and that indexes just
 * outside the table change nothing.
 */
#include "app/shell/kind_table.h"

#include <gtest/gtest.h>

namespace {

TEST(KindTable, InvalidatingAKindClearsTheCheckOfEachOfItsCollections) {
  // The table is the program's own, so its contents are put back at the end.
  KindTableType saved = KindTable();
  for (BrowserKind& kind : KindTable()) {
    kind.collections.assign(3, TFamily{});
    for (TFamily& family : kind.collections) family.verified = 1;
  }
  InvalidateCollections(0);
  InvalidateCollections(-1);  // no such kind: nothing
  InvalidateCollections(kKindCount);
  for (int k = 0; k < kKindCount; ++k)
    for (const TFamily& family : KindTable()[static_cast<std::size_t>(k)].collections)
      EXPECT_EQ(family.verified, k == 0 ? 0 : 1) << k;
  KindTable() = saved;
}

}  // namespace
