// The C library's headers that share a name with one of ours must stay
// reachable beside the engine's public headers.
#include <gtest/gtest.h>
#include <mntent.h>
#include <paths.h>

#include "engine/foundation/frame.h"
#include "engine/foundation/image.h"
#include "engine/foundation/paths.h"
#include "engine/geometry/camera.h"
#include "engine/materials/texture.h"

TEST(RootedIncludes, SystemHeadersOfTheSameNameStayReachable) {
#ifndef _PATH_MOUNTED
  FAIL() << "<paths.h> is not the C library's";
#else
  EXPECT_STREQ(_PATH_MOUNTED, MOUNTED);
#endif
  FILE* table = setmntent("/proc/self/mounts", "r");
  ASSERT_NE(table, nullptr);
  EXPECT_NE(getmntent(table), nullptr);
  endmntent(table);
}
