// The colour page and the mixed pages of the material editor, by id: their
// cases, their texts under a decimal-comma locale, values left unrounded by
// edits elsewhere, and a material set on them, saved and walked by the
// format's own reader.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>

#include "app/editors/materials/material_colour_page.h"
#include "app/editors/materials/material_editor.h"
#include "app/editors/materials/material_files.h"
#include "app/editors/materials/material_gui_fixtures.h"
#include "app/editors/materials/material_mix_pages.h"
#include "app/browser/browser.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/answerer.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/tab_control.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/test_support/comma_locale.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_files.h"
#include "app/test_support/test_paths.h"
#include "engine/foundation/engine_link.h"

namespace material_pages_test {

using material_gui::SetText;
using Host = material_gui::EditorHost;

// The casts are unchecked: they rely on the simple page existing and on its tab 0 being the colour
// page.
TTextureCouleur& ColourPage(TTexture& editor) {
  return static_cast<TTextureCouleur&>(*editor.SimplePage()->TabPage(0));
}

// Gives the bytes, so that a degree sign can be compared as \xb0.
std::string Latin1Text(QWidget* edit) { return static_cast<QLineEdit*>(edit)->text().toLatin1().toStdString(); }

void DoubleClick(QWidget* w) {
  // One event with the local and the global position of the same point. sendEvent is synchronous,
  // so the widget's handler has run when this helper returns.
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &click);
}

TEST(MaterialColourPage, TheModeSwitchesTheSubPageInPlace) {
  Host host;
  // Set before the editor opens, so the first fill must choose the procedural sub-page by itself,
  // without a click.
  host.material.colourMode = Texture::ColourProcedural;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  TTextureCouleur& page = ColourPage(*editor);
  ASSERT_TRUE(page.Computed().Shown());
  EXPECT_TRUE(ControlChecked(gui::Find(page, TTextureCouleur::kIdProcedural)));
  // Kept to compare with the other sub-page, which must take exactly the same place after the
  // switch.
  const QPoint at = page.Computed().Widget()->pos();
  // QRect's bottom() is the last row inside the rectangle, so one more is the first row below it:
  // a page 100 pixels high has bottom 99 and its sub-page at 100.
  EXPECT_EQ(at, QPoint(0, page.SetupRect().bottom() + 1));
  gui::Screenshot(editor->Widget(), "material_colour_procedural");
  gui::Click(gui::Find(page, TTextureCouleur::kIdPicture));
  EXPECT_EQ(host.material.colourMode, Texture::ColourPicture);
  // Opening and filling the editor must not count as a refresh, so the first click brings the
  // total to 1.
  EXPECT_EQ(host.Refreshes(), 1);
  ASSERT_TRUE(page.Bitmapped().Shown());
  EXPECT_FALSE(page.Computed().Shown());
  EXPECT_EQ(page.Bitmapped().Widget()->pos(), at);
  // Again: nothing changes but the preview restarts.
  gui::Click(gui::Find(page, TTextureCouleur::kIdPicture));
  EXPECT_EQ(host.material.colourMode, Texture::ColourPicture);
  EXPECT_EQ(host.Refreshes(), 2);
  // Without a picture: "None", 1 x 1.
  EXPECT_EQ(ControlText(gui::Find(page.Bitmapped(), TTextureBitmapped::kIdName)), "None");
  EXPECT_EQ(ControlText(gui::Find(page.Bitmapped(), TTextureBitmapped::kIdSize)), "1 x 1");
  gui::Screenshot(editor->Widget(), "material_colour_picture");
}

TEST(MaterialColourPage, TypedNumbersAndScalesSharedByBothSubPages) {
  // The locale writes decimals with a comma, yet the controls must show 0.123 and accept 2.5 with
  // a point.
  CommaLocale comma;
  Host host;
  host.material.colourMode = Texture::ColourProcedural;
  // X has a fourth decimal that the control does not show. If an edit elsewhere wrote the shown
  // text back, X would become 0.123 and the exact comparison below would fail.
  host.material.functionScale = VECFLOAT{0.1234f, 1, 7};
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  TTextureCouleur& page = ColourPage(*editor);
  TTextureComputed& computed = page.Computed();
  EXPECT_EQ(ControlText(gui::Find(computed, TTextureComputed::kIdScaleX)), "0.123");
  // Typing in Y leaves X as it was stored, not as shown.
  SetText(gui::Find(computed, TTextureComputed::kIdScaleX + 1), "2.5");
  EXPECT_EQ(host.material.functionScale.x, 0.1234f);
  EXPECT_EQ(host.material.functionScale.y, 2.5f);
  EXPECT_EQ(host.Refreshes(), 1);
  gui::Click(gui::Find(page, TTextureCouleur::kIdPicture));
  TTextureBitmapped& picture = page.Bitmapped();
  // Both sub-pages work on the same functionScale, so the 2.5 typed on the first must appear on
  // the second, in its three decimals.
  EXPECT_EQ(ControlText(gui::Find(picture, TTextureBitmapped::kIdScaleY)), "2.500");
  struct Case {
    int id;
    const char* text;
    float scaleX;
    int offsetX, offsetY;
  };
  // The rows build on each other: the values expected in a row include the edits of the rows
  // before. Offsets are cut toward zero, so -2.7 gives -2 and not -3. A scale of 1e30 is held at
  // 1e9, and a text without a number gives 0.
  const Case cases[] = {{TTextureBitmapped::kIdOffsetX, "2.7", 0.1234f, 2, 0},
                        {TTextureBitmapped::kIdOffsetY, "-2.7", 0.1234f, 2, -2},
                        {TTextureBitmapped::kIdScaleX, "1e30", 1e9f, 2, -2},
                        {TTextureBitmapped::kIdScaleX, "letters", 0, 2, -2}};
  for (const Case& c : cases) {
    SetText(gui::Find(picture, c.id), c.text);
    EXPECT_EQ(host.material.functionScale.x, c.scaleX) << c.text;
    EXPECT_EQ(host.material.pictureOffsetX, c.offsetX) << c.text;
    EXPECT_EQ(host.material.pictureOffsetY, c.offsetY) << c.text;
  }
  // No row types into Z, so it must still have the value set at the start.
  EXPECT_EQ(host.material.functionScale.z, 7.0f);
}

TEST(MaterialColourPage, MappingFiveShowsNoRadioAndClicksOnTheDisplay) {
  Host host;
  host.material.colourMode = Texture::ColourPicture;
  // A mode that none of the radios stands for. The page must show it as no choice and keep it
  // through edits of other controls.
  host.material.mappingMode = 5;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  TTextureBitmapped& picture = ColourPage(*editor).Bitmapped();
  for (int id : TTextureBitmapped::kMappingIds) {
    // The table has entries of 0 where a mode has no control, and there is nothing to look up for
    // those.
    if (id) {
      EXPECT_FALSE(ControlChecked(gui::Find(picture, id))) << id;
    }
  }
  // With no mapping radio checked, reading the controls back must not replace mode 5 by a default.
  gui::Click(gui::Find(picture, TTextureBitmapped::kIdMirrorX));
  // The place in the table is the value stored, so entry 3 gives overSampling 3.
  gui::Click(gui::Find(picture, TTextureBitmapped::kSamplingIds[3]));
  EXPECT_EQ(host.material.mappingMode, 5);
  EXPECT_EQ(host.material.mirrorX, 1);
  EXPECT_EQ(host.material.overSampling, 3);
  // A single click re-reads the radios and restarts the preview only.
  int opened = 0;
  // Takes the place of the real dialog: it counts the calls and returns false, which the page
  // treats as cancelled.
  SetOpenPictureDialog([&](TWindow*, Image&, int flag) {
    EXPECT_EQ(flag, 0);
    ++opened;
    return false;
  });
  // Drops the refreshes of the two clicks above, so the count below is that of the display alone.
  host.told.clear();
  gui::Click(picture.Display());
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(host.Refreshes(), 1);
  // A double click opens the picture dialog, as Load does; cancelled, it
  // changes nothing.
  DoubleClick(picture.Display());
  // Together with the double click this makes two openings. The refresh count stays at 1, left
  // from the single click.
  gui::Click(gui::Find(picture, TTextureBitmapped::kIdLoad));
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(host.Refreshes(), 1);
  // The function set above refers to the local counter, so it must be removed before the test
  // returns.
  SetOpenPictureDialog(nullptr);
}

// The mixed pages.

TTextureMap& MixedPage(Host& host, TTexture*& editor) {
  // The editor is handed back through the reference because the tests need it besides the page.
  // The notices of opening and of the click on Mix are cleared, so callers count refreshes from
  // zero.
  editor = host.Open();
  gui::Click(gui::Find(*editor, TTexture::kIdMix));
  host.told.clear();
  return *editor->MixedPage();
}

TEST(MaterialMixedPages, ANewMixShowsTheDefaults) {
  CommaLocale comma;
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = nullptr;
  TTextureMap& map = MixedPage(host, editor);
  // The slider counts tenths of a percent, so it stands at 500 while the text shows the finer
  // 50.03%.
  EXPECT_EQ(gui::Find<THSlider>(map, TTextureMap::kIdProportion)->value(), 500);
  EXPECT_EQ(ControlText(gui::Find(map, TTextureMap::kIdProportionText)), "50.03%");
  TTextureMapTextures& textures = map.Textures();
  EXPECT_EQ(gui::Find<THSlider>(textures, TTextureMapTextures::kIdStrip)->value(), 10);
  EXPECT_EQ(ControlText(gui::Find(textures, TTextureMapTextures::kIdStripText)), "10%");
  EXPECT_TRUE(ControlChecked(gui::Find(textures, TTextureMapTextures::kIdFirstMethod)));
  // The ids of the three scales follow each other, so k selects X, Y or Z.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ControlText(gui::Find(textures, TTextureMapTextures::kIdScaleX + k)), "1.000");
  EXPECT_EQ(ControlText(gui::Find(textures, TTextureMapTextures::kIdScale1)), "1.00");
  EXPECT_EQ(map.Tabs()->GetCount(), 1);
  gui::Screenshot(editor->Widget(), "material_mixed_materials");
  // The environment: its tab, with the relief defaults.
  gui::Click(gui::Find(map, TTextureMap::kIdEnvironment));
  EXPECT_EQ(host.material.environmentDistribution, 1);
  ASSERT_EQ(map.Tabs()->GetCount(), 2);
  // The bar is moved first and the notice then sent by hand, so the page has dealt with the new
  // tab before the relief page is examined.
  map.Tabs()->Bar()->setCurrentIndex(1);
  NotifyHeader header;
  map.EvNotify(TTextureMap::kIdTabs, kTcnSelChange, header);
  TTextureMapRelief& relief = map.Relief();
  ASSERT_TRUE(relief.Shown());
  EXPECT_TRUE(relief.Widget()->isEnabled());
  EXPECT_EQ(ControlText(gui::Find(relief, TTextureMapRelief::kIdAltitudeText)), "50%");
  EXPECT_EQ(ControlText(gui::Find(relief, TTextureMapRelief::kIdSlopeText)), "50%");
  EXPECT_EQ(ControlText(gui::Find(relief, TTextureMapRelief::kIdOrientationText)), "0%");
  // Read as Latin-1 bytes because of the degree sign, unlike the percentages above.
  EXPECT_EQ(Latin1Text(gui::Find(relief, TTextureMapRelief::kIdAzimuthText)), "90.00\xb0");
  EXPECT_EQ(gui::Find<THSlider>(relief, TTextureMapRelief::kIdAzimuth)->value(), 90);
  for (int id : {TTextureMapRelief::kIdHigh, TTextureMapRelief::kIdFlat, TTextureMapRelief::kIdWorld})
    EXPECT_TRUE(ControlChecked(gui::Find(relief, id))) << id;
  gui::Screenshot(editor->Widget(), "material_mixed_environment");
  // Cleared on the relief tab: back to the materials, the tab and its
  // window gone.
  gui::Click(gui::Find(map, TTextureMap::kIdEnvironment));
  EXPECT_EQ(map.Tabs()->GetCount(), 1);
  EXPECT_EQ(map.Tabs()->GetSel(), 0);
  // The window is destroyed, not just hidden. The page object remains, so the reference taken
  // above can still be asked.
  EXPECT_FALSE(relief.HasWindow());
  EXPECT_TRUE(textures.Shown());
  // The tab must come back after its window has gone, so clearing the box may not leave the page
  // unable to be made again.
  gui::Click(gui::Find(map, TTextureMap::kIdEnvironment));
  EXPECT_EQ(map.Tabs()->GetCount(), 2);
}

TEST(MaterialMixedPages, StripProportionAndAzimuthScales) {
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = nullptr;
  TTextureMap& map = MixedPage(host, editor);
  TTextureMapTextures& textures = map.Textures();
  auto* strip = gui::Find<THSlider>(textures, TTextureMapTextures::kIdStrip);
  strip->setValue(40);
  // The slider's notice is sent by hand with the code of a finished move, which stores the value
  // and refreshes.
  textures.SendCommand(TTextureMapTextures::kIdStrip, kTbThumbPosition, strip);
  // Widening the strip from 10% to 40% adds 0.30, and half of that, 0.15, comes off the threshold.
  // The middle of the strip stays where it was, which is why the proportion is still 500 after the
  // refill below.
  EXPECT_NEAR(host.material.mixThreshold, 0.449 - 0.15, 1e-6);
  EXPECT_EQ(ControlText(gui::Find(textures, TTextureMapTextures::kIdStripText)), "40%");
  EXPECT_EQ(host.Refreshes(), 1);
  // Thumb tracking stores but does not refresh.
  textures.SendCommand(TTextureMapTextures::kIdStrip, kTbThumbTrack, strip);
  EXPECT_EQ(host.Refreshes(), 1);
  map.UpdateControls();
  EXPECT_EQ(gui::Find<THSlider>(map, TTextureMap::kIdProportion)->value(), 500);
  SetText(gui::Find(map, TTextureMap::kIdProportionText), "120");
  // The slider stops at its end of 1000, but the material takes the typed 120 as it is: 2.0 -
  // 112.8575 * 0.035 is about -1.95, compared with the middle of the strip.
  EXPECT_EQ(gui::Find<THSlider>(map, TTextureMap::kIdProportion)->value(), 1000);
  EXPECT_NEAR(host.material.mixThreshold + host.material.mixStripWidth / 2, 2.0 - (120 - 7.1425) * 0.035, 1e-5);
  // The method: none of the five for a method outside 0..4.
  host.material.mixingMethod = 9;
  textures.UpdateControls();
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(ControlChecked(gui::Find(textures, TTextureMapTextures::kIdFirstMethod + k)));
  // The ids of the methods follow each other, so the fourth radio stores method 3. This also shows
  // that the page recovers from a method it cannot display.
  gui::Find<QAbstractButton>(textures, TTextureMapTextures::kIdFirstMethod + 3)->click();
  EXPECT_EQ(host.material.mixingMethod, 3);
  // Azimuth 450 stores 90's direction; the slider at 360; 90.00 again.
  gui::Click(gui::Find(map, TTextureMap::kIdEnvironment));
  map.Tabs()->Bar()->setCurrentIndex(1);
  NotifyHeader header;
  map.EvNotify(TTextureMap::kIdTabs, kTcnSelChange, header);
  TTextureMapRelief& relief = map.Relief();
  SetText(gui::Find(relief, TTextureMapRelief::kIdAzimuthText), "450");
  // 450 is 360 + 90, so the direction is that of 90 degrees, along x. The slider does not wrap and
  // stands at its end until the next fill works the angle out from the direction.
  EXPECT_NEAR(host.material.azimuthDirection.x, 1.0, 1e-6);
  EXPECT_NEAR(host.material.azimuthDirection.y, 0.0, 1e-6);
  EXPECT_EQ(gui::Find<THSlider>(relief, TTextureMapRelief::kIdAzimuth)->value(), 360);
  // Rounding can leave a direction slightly longer than 1. The fill must still read it as 90
  // degrees, where an inverse sine or cosine of such a value would give NaN.
  host.material.azimuthDirection.x = 1.0000001f;  // past 1: no NaN
  relief.UpdateControls();
  EXPECT_EQ(Latin1Text(gui::Find(relief, TTextureMapRelief::kIdAzimuthText)), "90.00\xb0");
  EXPECT_EQ(gui::Find<THSlider>(relief, TTextureMapRelief::kIdAzimuth)->value(), 90);
}

TEST(MaterialMixedPages, SwapLoadAndAMissingSubMaterial) {
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = nullptr;
  TTextureMap& map = MixedPage(host, editor);
  TTextureMapTextures& textures = map.Textures();
  // Set on the first sub-material alone, so that an exchange can be seen. The fields are written
  // behind the page's back, hence the fill that follows.
  host.material.material1->scale = 2;
  host.material.material1->SetName("One");
  textures.UpdateControls();
  Texture* first = host.material.material1;
  // The contents change places while both objects stay: the name and the scale of 2 turn up in
  // material2, and the two scale edits trade their texts.
  gui::Click(gui::Find(textures, TTextureMapTextures::kIdSwap));
  EXPECT_EQ(host.material.material1, first);  // the pointers stay
  EXPECT_STREQ(host.material.material2->name, "One");
  EXPECT_EQ(ControlText(gui::Find(textures, TTextureMapTextures::kIdScale2)), "2.00");
  EXPECT_EQ(ControlText(gui::Find(textures, TTextureMapTextures::kIdScale1)), "1.00");
  EXPECT_EQ(host.Refreshes(), 1);
  // A mix without its second sub-material gets a default one at the fill.
  Texture* second = host.material.material2;
  // The order matters: the material and then the button let go of the second sub-material before
  // it is released, so neither points at freed memory when the page fills.
  host.material.material2 = nullptr;
  textures.Button(2)->SetTexture(nullptr);
  ReleaseMaterial(second);
  textures.UpdateControls();
  ASSERT_TRUE(host.material.material2);
  // The new sub-material must be linked both ways, to its owner and to the button that shows it.
  EXPECT_EQ(host.material.material2->owner, &host.material);
  EXPECT_EQ(textures.Button(2)->GetTexture(), host.material.material2);
  // Load through the sub-material's button.
  const std::string path = gui::HomeFile("sand.mat");
  Texture sand = VeinedMaterial(2);
  sand.SetName("Sand");
  // A real file made by the program's own writer. Without it the load below would have nothing to
  // open, so a failure ends the test here.
  ASSERT_TRUE(SaveKindFile(path, [&](TDataStream& s) { return WriteMaterialFile(sand, s, nullptr, 20); }) ==
              SaveResult::kSaved);
  RegisterMaterialOpenDialog();
  // Both answers are prepared before the click, because a modal dialog holds the test up until it
  // is closed: the first presses the browser's file button, the second names the file.
  gui::OnNextModal([](QWidget* browser) {
    gui::Click(browser->findChild<QAbstractButton*>(QString::number(TBrowser::kIdFile)));
  });
  gui::Answers().ExpectFile(path);
  host.told.clear();
  gui::Click(gui::Find(textures, TTextureMapTextures::kIdLoad2));
  SetKindOpenDialog(2, nullptr);
  EXPECT_STREQ(host.material.material2->name, "Sand");
  // The number of refreshes during a load is left open; at least one must reach the host.
  EXPECT_GE(host.Refreshes(), 1);
}

TEST(MaterialPages, AMaterialSetOnThePagesIsSavedAsSet) {
  const std::string bmp = gui::HomeFile("stripes.bmp");
  // Sides of 16 and 8 differ, so width and height exchanged would show in the size text. The
  // picture has to exist before Load is pressed, so a failure stops the test.
  ASSERT_EQ(RunProgram({"/usr/local/bin/convert", "-size", "16x8", "gradient:red-blue", "BMP3:" + bmp}, nullptr, true), 0);
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  TTextureCouleur& page = ColourPage(*editor);
  gui::Click(gui::Find(page, TTextureCouleur::kIdPicture));
  TTextureBitmapped& picture = page.Bitmapped();
  // The answer must be waiting before the click that asks for it.
  gui::Answers().ExpectFile(bmp);
  gui::Click(gui::Find(picture, TTextureBitmapped::kIdLoad));
  EXPECT_EQ(ControlText(gui::Find(picture, TTextureBitmapped::kIdSize)), "16 x 8");
  // The two offsets differ in size and sign, and just one of the mirrors is set, so values stored
  // in each other's place would be noticed in the file.
  SetText(gui::Find(picture, TTextureBitmapped::kIdOffsetX), "3");
  SetText(gui::Find(picture, TTextureBitmapped::kIdOffsetY), "-4");
  gui::Click(gui::Find(picture, TTextureBitmapped::kIdMirrorY));
  gui::Click(gui::Find(picture, 10379));  // spherical
  gui::Click(gui::Find(picture, 10075));  // bilinear
  SetText(gui::Find(*editor, TTexture::kIdName), "Striped");
  const std::string path = gui::HomeFile("striped.mat");
  gui::Answers().ExpectFile(path);
  gui::Click(gui::Find(*editor, TTexture::kIdSave));
  std::string lines;
  // A separate script reads the saved file, so the test looks at what is on disk and not at the
  // editor's state. Its output is kept to be searched below and is printed if the script fails.
  ASSERT_EQ(RunProgram({"/usr/bin/python3", SourcePath("app/scene/testdata/kind_files.py"), "walk", path}, &lines, true),
            0)
      << lines;
  // The line break belongs to each text: without it "body.pictureOffsetX 3" would also match a
  // value such as 30.
  for (const std::string& line : std::vector<std::string>{"kind mat\n", "name Striped\n", "body.colourMode 1\n", "body.mappingMode 3\n",
                                 "body.overSampling 1\n", "body.mirrorX 0\n", "body.mirrorY 1\n",
                                 "body.pictureOffsetX 3\n", "body.pictureOffsetY -4\n"})
    EXPECT_NE(lines.find(line), std::string::npos) << line << lines;
  // The picture's path, relative to the program's folder once it has one.
  const std::size_t at = lines.find("body.path ");
  // Checked before the position is used, since the cut below would otherwise start from a
  // meaningless place.
  ASSERT_NE(at, std::string::npos) << lines;
  // "body.path " is 10 characters long, so the cut starts after it and runs to the end of the
  // line.
  const std::string stored = lines.substr(at + 10, lines.find('\n', at) - at - 10);
  EXPECT_TRUE(stored == bmp || stored == "stripes.bmp") << stored;
}

}  // namespace material_pages_test
