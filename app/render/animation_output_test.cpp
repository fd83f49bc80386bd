/*
 * Runs one table of paths through both MakeResumeFileName and IsAviOutputPath, so that the two are
 * held to the same idea of an extension. The rows cover case, short and missing extensions, dots
 * in folder names, both kinds of slash and the empty path.
 */
#include "app/render/animation_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnimationOutput, NamesComeFromTheFileNamesExtensionOnly) {
  struct Case {
    const char* path;
    const char* resume;
    bool avi;
  };
  // In "/a/b.c.avi" only the last extension is replaced; "/a/.avi" counts as all extension,
  // leaving "/a/.prv".
  const Case cases[] = {
      {"/anims/flight.avi", "/anims/flight.prv", true},
      {"/anims/flight.AVI", "/anims/flight.prv", true},
      {"/anims/flight.Avi2", "/anims/flight.prv", true},  // begins with avi
      {"/anims/flight.av", "/anims/flight.prv", false},
      {"/anims/flight.bmp", "/anims/flight.prv", false},
      {"/anims/flight.jpeg", "/anims/flight.prv", false},
      {"/anims/flight", "/anims/flight.prv", false},
      {"/my.dir/anim", "/my.dir/anim.prv", false},  // the folder's '.' is no extension
      {"/my.avi/anim", "/my.avi/anim.prv", false},
      {"C:\\my.dir\\anim", "C:\\my.dir\\anim.prv", false},
      {"/a/b.c.avi", "/a/b.c.prv", true},
      {"/a/.avi", "/a/.prv", true},
      {"/a/end.", "/a/end.prv", false},
      {"", ".prv", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(MakeResumeFileName(c.path), c.resume);
    EXPECT_EQ(IsAviOutputPath(c.path), c.avi);
  }
}

}  // namespace
