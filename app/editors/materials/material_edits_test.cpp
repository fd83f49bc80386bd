// The mixed pages' scales against the closed forms, the typed readings, and
// mix and unmix.
#include "app/editors/materials/material_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/materials/texture.h"

namespace {

// The proportion in percent written from the strip's upper edge u.
double ClosedPercent(double u) { return 7.1425 + (2.0 - u) * 200.0 / 7.0; }

// Checks the slider and the percentage against one formula in the upper edge, then the setter
// against the reading. A new material gives 50.03 %, which the slider truncates to 500.
TEST(MaterialScales, ProportionAgreesWithItsClosedForm) {
  Texture m;
  EXPECT_EQ(ProportionSlider(m), 500);
  EXPECT_EQ(FormatC("%.2f%%", ProportionPercent(m)), "50.03%");
  struct Case { float centre, width; };
  // The second case sits just past the low end: an edge of 2.25 gives about -0.004 on the slider
  // scale, which truncates to 0 and not to -1.
  for (const Case c : {Case{0.449f, 0.1f}, Case{2.25f, 0}, Case{-1.25f, 0.5f}, Case{0.1f, 0.4f}}) {
    m.mixThreshold = c.centre;
    m.mixStripWidth = c.width;
    const double u = static_cast<double>(c.centre) + c.width / 2.0;
    EXPECT_NEAR(ProportionPercent(m), ClosedPercent(u), 1e-9) << c.centre;
    EXPECT_EQ(ProportionSlider(m), static_cast<int>(ClosedPercent(u) * 10.0 + 1e-9)) << c.centre;
  }
  // Each slider position stores the upper edge that reads back as itself.
  m.mixStripWidth = 0.2f;
  // Compared as a percentage, since rounding the threshold to float can leave the reading a hair
  // under p, and the slider's truncation would then show p - 1.
  for (int p : {0, 1, 250, 500, 999, 1000}) {
    SetProportionFromSlider(m, p);
    EXPECT_NEAR(ProportionPercent(m), p * 0.1, 1e-5) << p;
    EXPECT_FLOAT_EQ(m.mixStripWidth, 0.2f);
  }
}

// Typed 120 stores an edge near -1.95, beyond what position 1000 stores. Typed 1e30 is limited
// twice: to 1e9 for the stored centre, and to 1000, hence position 10000, for the result.
TEST(MaterialScales, TypedProportionClampsItsSliderNotItsValue) {
  Texture m;
  EXPECT_EQ(SetProportionFromPercent(m, 120), 1200);  // the slider's range ends it at 1000
  EXPECT_NEAR(static_cast<double>(m.mixThreshold) + m.mixStripWidth / 2.0, 2.0 - (120 - 7.1425) * 0.035, 1e-6);
  EXPECT_EQ(SetProportionFromPercent(m, -5), 0);
  EXPECT_EQ(SetProportionFromPercent(m, 1e30), 10000);
  EXPECT_FLOAT_EQ(m.mixThreshold, static_cast<float>(2.0 - (1e9 - 7.1425) * 0.035 - 0.05));
}

// The calls build on one another, and the edge is compared with the one taken before the first
// change. The proportion still reads 500 after widening because it depends on the edge alone.
TEST(MaterialScales, TheStripKeepsItsUpperEdge) {
  Texture m;
  EXPECT_EQ(StripSlider(m), 10);
  const float edge = m.mixThreshold + m.mixStripWidth / 2;
  SetStripFromSlider(m, 40);
  EXPECT_NEAR(m.mixThreshold, 0.449 - 0.15, 1e-6);
  EXPECT_FLOAT_EQ(m.mixStripWidth, 0.4f);
  EXPECT_NEAR(m.mixThreshold + m.mixStripWidth / 2, edge, 1e-6);
  EXPECT_EQ(ProportionSlider(m), 500);
  EXPECT_EQ(SetStripFromPercent(m, 150), 100);
  EXPECT_FLOAT_EQ(m.mixStripWidth, 1.5f);
  EXPECT_NEAR(m.mixThreshold + m.mixStripWidth / 2, edge, 1e-6);
  EXPECT_EQ(SetStripFromPercent(m, -20), 0);
  EXPECT_FLOAT_EQ(m.mixStripWidth, -0.2f);
}

// The slider starts at -1, a position the function cannot return, so the first check also proves
// that it was written. 250 and -3 show the influence stored unclamped while the slider stops at
// 100 and 0.
TEST(MaterialScales, InfluencesInPercent) {
  int slider = -1;
  EXPECT_FLOAT_EQ(InfluenceFromPercent(50, slider), 0.5f);
  EXPECT_EQ(slider, 50);
  EXPECT_FLOAT_EQ(InfluenceFromPercent(250, slider), 2.5f);
  EXPECT_EQ(slider, 100);
  EXPECT_FLOAT_EQ(InfluenceFromPercent(-3, slider), -0.03f);
  EXPECT_EQ(slider, 0);
  EXPECT_EQ(InfluenceSlider(0.5f), 50);
  EXPECT_FLOAT_EQ(InfluenceFromSlider(37), 0.37f);
}

TEST(MaterialScales, AzimuthRoundTripsAndSurvivesABadDirection) {
  // The z of 7 is a marker: SetAzimuth writes x and y, and the check further down expects it
  // untouched.
  VECFLOAT d{1, 0, 7};
  EXPECT_NEAR(AzimuthDegrees(d), 90.0, 1e-9);
  SetAzimuth(d, 450);
  EXPECT_NEAR(d.x, 1.0, 1e-6);  // 450 stores 90's direction
  EXPECT_NEAR(d.y, 0.0, 1e-6);
  EXPECT_EQ(d.z, 7);
  EXPECT_EQ(FormatC("%.2f\xb0", AzimuthDegrees(d)), "90.00\xb0");
  EXPECT_EQ(AzimuthSlider(450), 360);
  for (double a : {0.0, 45.0, 135.0, 200.0, 359.0}) {
    SetAzimuth(d, a);
    // x is the sine of the azimuth, y its cosine.
    EXPECT_NEAR(d.x, std::sin(a * M_PI / 180), 1e-6) << a;
    EXPECT_NEAR(d.y, std::cos(a * M_PI / 180), 1e-6) << a;
    EXPECT_NEAR(AzimuthDegrees(d), a, 1e-3) << a;
  }
  // The x just above 1 needs the clamp before acos, and the y of -0.0 does not count as negative,
  // so the angle is 90 - 0.
  const VECFLOAT past{1.0000001f, -0.0f, 0};
  EXPECT_NEAR(AzimuthDegrees(past), 90.0, 1e-9);
  EXPECT_EQ(TruncToInt(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(TruncToInt(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(TruncToInt(-2.7), -2);
}

// The long last number is cut to 19 characters before it is parsed, which leaves nothing but
// zeros. Text without a number reads as 0.
TEST(MaterialScales, TypedNumbersAreCutAndClamped) {
  struct Case { const char* text; float want; };
  for (const Case c : {Case{"2.7", 2.7f}, Case{"1e30", 1e9f}, Case{"abc", 0}, Case{"-1e30", -1e9f},
                       Case{"0.0000000000000000012345", 0}}) {
    EXPECT_FLOAT_EQ(ReadTypedNumber(c.text, -1e9f, 1e9f), c.want) << c.text;
  }
  EXPECT_EQ(TruncToInt(ReadTypedNumber("-2.7", -1e9f, 1e9f)), -2);
}

// The scales are set away from their defaults so that the reset in the mix, and their return after
// it, can be seen.
TEST(MixMaterials, MixThenUnmixGivesTheMaterialBack) {
  Texture m;
  m.SetName("Granite");
  m.diffuse = 0.3f;
  m.functionScale = VECFLOAT{2, 3, 4};
  m.scale = 2.5f;
  const Texture before = m;
  MixMaterial(m);
  ASSERT_EQ(m.kind, Texture::KindMixed);
  ASSERT_TRUE(m.material1 && m.material2);
  EXPECT_STREQ(m.name, "Granite");
  EXPECT_TRUE(*m.material1 == before);
  EXPECT_TRUE(*m.material2 == Texture());
  EXPECT_EQ(m.material1->owner, &m);
  EXPECT_EQ(m.material2->owner, &m);
  EXPECT_EQ(m.functionScale, (VECFLOAT{1, 1, 1}));
  EXPECT_EQ(m.scale, 1.0f);
  MixMaterial(m);  // a mix stays as it is
  EXPECT_TRUE(*m.material1 == before);
  // Renaming the child tells the two names apart: the unmixed material has to come out as First,
  // not as the Granite that the mix still carried.
  m.material1->SetName("First");
  UnmixMaterial(m);
  EXPECT_EQ(m.kind, Texture::KindSimple);
  EXPECT_EQ(m.material1, nullptr);
  EXPECT_STREQ(m.name, "First");
  Texture renamed = before;
  renamed.SetName("First");
  EXPECT_TRUE(m == renamed);
}

// Here the unmixed material is itself a child. Its replacement comes from a sub-material owned by
// inner, so without restoring the owner inner could end up owning itself.
TEST(MixMaterials, UnmixKeepsTheOwnerOfASubMaterial) {
  Texture outer;
  MixMaterial(outer);
  Texture* inner = outer.material2;
  MixMaterial(*inner);
  UnmixMaterial(*inner);
  EXPECT_EQ(inner->owner, &outer);
  EXPECT_EQ(inner->kind, Texture::KindSimple);
}

}  // namespace
