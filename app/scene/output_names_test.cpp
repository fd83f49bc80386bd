/*
 * Checks DefaultOutputNames against a table of scene, picture and animation paths, with no scene
 * object or real folder involved.
 */
#include "app/scene/output_names.h"

#include <gtest/gtest.h>

namespace {

TEST(OutputNames, BaseNameAndExtensionsComeFromTheFileNames) {
  const std::string home = "/home/u/.local/share/korvandelmir";
  struct Case {
    const char* scene;
    const char* picture;
    const char* animation;
    const char* wantPicture;
    const char* wantAnimation;
  };
  // An empty path takes the fallback extension, while "r." brings an empty one of its own and so
  // gives "name.". "Old.Farm.kor" loses just its last part.
  const Case cases[] = {
      {"/data/Valley.kor", "", "", "/Pictures/Valley.bmp", "/Animations/Valley.avi"},
      {"/data/Valley.kor", "/old/x.JPG", "/old/y.mov", "/Pictures/Valley.JPG", "/Animations/Valley.mov"},
      // Dots in folders are neither base names nor extensions.
      {"/home/u/.local/share/korvandelmir/Landscapes/lake", "/a.b/pic", "/c.d/anim", "/Pictures/lake.bmp",
       "/Animations/lake.avi"},
      {"C:\\Kor\\Landscapes\\Old.Farm.kor", "C:\\out.dir\\p.tga", "", "/Pictures/Old.Farm.tga",
       "/Animations/Old.Farm.avi"},
      {"mixed/dir\\name.kor", "q.gif", "r.", "/Pictures/name.gif", "/Animations/name."},
      {"", "", "", "/Pictures/.bmp", "/Animations/.avi"},
  };
  for (const Case& c : cases) {
    const OutputNames names = DefaultOutputNames(c.scene, c.picture, c.animation, home);
    // The wanted texts leave out the program folder, which is joined on here; the scene path tells
    // which row failed.
    EXPECT_EQ(names.picture, home + c.wantPicture) << c.scene;
    EXPECT_EQ(names.animation, home + c.wantAnimation) << c.scene;
  }
}

}  // namespace
