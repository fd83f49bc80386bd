// The bumps, highlights and reflections pages of the material editor, by id:
// their cases, edits that leave untouched fields unrounded, the highlight
// colour however its button tells of it, the sub-pages' places, and a
// material set on the three pages, saved and walked by the format's reader.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>

#include "app/editors/functions/filter_editor.h"
#include "app/editors/functions/filter_picture.h"
#include "app/editors/functions/function_button.h"
#include "app/editors/functions/function_editor.h"
#include "app/editors/materials/material_bumps_page.h"
#include "app/editors/materials/material_edits.h"
#include "app/editors/materials/material_editor.h"
#include "app/editors/materials/material_gui_fixtures.h"
#include "app/editors/materials/material_highlights_page.h"
#include "app/editors/materials/material_reflections_page.h"
#include "app/picture_display/colour_button.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/kor_up_down.h"
#include "app/platform/tab_control.h"
#include "app/test_support/comma_locale.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_files.h"
#include "app/test_support/test_paths.h"

namespace material_surface_pages_test {

using material_gui::SetText;
using Host = material_gui::EditorHost;

// Taken from the library's pi, so the expected blur values do not lean on the constants the page
// itself uses.
constexpr double kToRadians = std::numbers::pi / 180.0;

// The tab's page, shown as a click on the tab shows it; the host's notices
// start afresh.
template <class Page>
Page& ShowTab(Host& host, TTexture& editor, int tab) {
  TTextureMaterial& simple = *editor.SimplePage();
  simple.Tabs()->Bar()->setCurrentIndex(tab);
  NotifyHeader header;
  // The selection notice is sent by hand after the bar's index is set, so the page is shown and
  // filled through the same handler as for a user's click.
  simple.EvNotify(TTextureMaterial::kIdTabs, kTcnSelChange, header);
  host.told.clear();
  // The cast is unchecked, so tab and Page must agree: in these tests 1 is bumps, 2 highlights and
  // 4 reflections. Tab 0 is asked for only as the base TMaterialPage.
  return static_cast<Page&>(*simple.TabPage(tab));
}

// Latin-1 keeps the degree sign a single byte, so the result compares directly with expected
// strings ending in "\xb0".
std::string Text(const TWindow& page, int id) { return material_page::Latin1Text(gui::Find(page, id)); }
int Slider(const TWindow& page, int id) { return gui::Find<THSlider>(page, id)->value(); }

// A user's move of a slider: to position, then its code.
void Move(TWindow& page, int id, int position, int code) {
  auto* slider = gui::Find<THSlider>(page, id);
  // The command carries only an id, a code and the sender, so the slider must already stand at the
  // new position when the page handles it.
  slider->setValue(position);
  page.SendCommand(id, code, slider);
}

void WriteHelpPage(int context) {
  const std::filesystem::path path = std::filesystem::path(gui::Home()) / "help" / (std::to_string(context) + ".html");
  std::filesystem::create_directories(path.parent_path());
  // The stream is a temporary and closes at the end of this statement, so the page is complete on
  // disk before F1 is pressed.
  std::ofstream(path) << "<html></html>";
}

// F1 on the page opens its own help context; the template's default
// button 1 is there, hidden.
void ExpectHelp(TMaterialPage& page, int context) {
  auto* ok = gui::Find<QPushButton>(page, 1);
  // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_TRUE(ok->isHidden());
  WriteHelpPage(context);
  // The list of opened pages keeps growing, so one more entry than before proves that this key
  // press opened a page, and the last entry is the one to look at.
  const std::size_t before = gui::HelpPagesOpened().size();
  page.Widget()->setFocus();
  gui::Key(page.Widget(), Qt::Key_F1);
  ASSERT_EQ(gui::HelpPagesOpened().size(), before + 1);
  // The leading slash makes the whole file name match: without it, context 12 would also be found
  // in "112.html".
  EXPECT_NE(gui::HelpPagesOpened().back().find("/" + std::to_string(context) + ".html"), std::string::npos);
}

// The variable sub-page right of the page's set-up rectangle, from its top
// and at least as high; the uniform one centred under it.
void ExpectPlaces(TMaterialPage& page, TVariableSubPage& variable, TUniformSubPage& uniform, bool variableShown) {
  const QRect setup = page.SetupRect();
  // Worked out from x and width because QRect::right() and bottom() give the last pixel inside the
  // rectangle, one less than the edge where the sub-page starts.
  const int right = setup.x() + setup.width(), bottom = setup.y() + setup.height();
  if (variableShown) {
    ASSERT_TRUE(variable.Shown());
    EXPECT_FALSE(uniform.Shown());
    // The height reaches down to the lower of two lines, the sub-page's own client height or the
    // set-up's bottom. With y 10, client height 300 and bottom 250 it is 300 - 10 = 290.
    EXPECT_EQ(variable.Widget()->geometry(),
              QRect(right, setup.y(), variable.ClientSize().width(),
                    std::max(variable.ClientSize().height(), bottom) - setup.y()));
  } else {
    ASSERT_TRUE(uniform.Shown());
    EXPECT_FALSE(variable.Shown());
    // Only the position is checked here. With right 200 and a sub-page 120 wide, x is (200 - 120)
    // / 2 = 40.
    EXPECT_EQ(uniform.Widget()->pos(), QPoint((right - uniform.ClientSize().width()) / 2, bottom));
  }
}

// Bumps.

TEST(MaterialBumpsPage, EditsStoreOnlyWhatWasTypedAndEachRefreshes) {
  // With this locale in force the fields must still show and read a decimal point, as in "2.000"
  // and "0.25" below.
  CommaLocale comma;
  Host host;
  host.material.bumpScale = VECFLOAT{0.0004f, 2, 3};
  // Zeroed before the editor opens, so the 100 read after the tab is shown can only have been set
  // in between.
  host.material.bumpFunction.previewRows = 0;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  auto& page = ShowTab<TTextureBosses>(host, *editor, 1);
  ASSERT_TRUE(page.Shown());
  EXPECT_EQ(host.material.bumpFunction.previewRows, 100);  // the set-up renders it afresh
  EXPECT_EQ(Text(page, TTextureBosses::kIdScaleX), "0.000");
  EXPECT_EQ(Text(page, TTextureBosses::kIdScaleX + 1), "2.000");
  EXPECT_EQ(Text(page, TTextureBosses::kIdGain), "1.000");
  gui::Screenshot(editor->Widget(), "material_bumps");
  // The rows run in order on one material, so each expectation carries the earlier edits: the gain
  // of -3 from the second row stands in all later ones. An empty gain reads as 0, and scales are
  // held to 1e9 either way.
  struct Case {
    int id;
    const char* text;
    VECFLOAT scale;
    float gain;
  };
  // The X scale shown as "0.000" stays 0.0004 while the others are typed.
  const Case cases[] = {{TTextureBosses::kIdGain, "", {0.0004f, 2, 3}, 0},
                        {TTextureBosses::kIdGain, "-3", {0.0004f, 2, 3}, -3},
                        {TTextureBosses::kIdScaleX + 2, "1e30", {0.0004f, 2, 1e9f}, -3},
                        {TTextureBosses::kIdScaleX + 1, "-1e30", {0.0004f, -1e9f, 1e9f}, -3},
                        {TTextureBosses::kIdScaleX, "0.25", {0.25f, -1e9f, 1e9f}, -3}};
  int refreshes = 0;
  for (const Case& c : cases) {
    // Zeroed for each row, so the 100 checked below belongs to this edit and not to the one
    // before.
    host.material.previewRows = 0;
    SetText(gui::Find(page, c.id), c.text);
    EXPECT_EQ(host.material.bumpScale, c.scale) << c.text;
    EXPECT_EQ(host.material.bumpGain, c.gain) << c.text;
    EXPECT_EQ(host.material.previewRows, 100) << c.text;
    EXPECT_EQ(host.Refreshes(), ++refreshes) << c.text;
  }
  // A button's change reads no edit.
  host.material.bumpScale.x = 0.0004f;
  // The X field still reads "0.25" while the material holds 0.0004. If this command made the page
  // read its edits, x would go back to 0.25.
  page.SendCommand(TTextureBosses::kIdFunction, 0, page.FunctionButton());
  EXPECT_EQ(host.material.bumpScale.x, 0.0004f);
  EXPECT_EQ(host.Refreshes(), ++refreshes);
  // Two decimals after a spin step, from the fill's three.
  host.material.bumpGain = 1;
  // The fill writes the gain as "1.000", which gives the spin step a known text to start from.
  page.UpdateControls();
  auto* spin = gui::Find<TKorUpDown>(page, TTextureBosses::kIdSpin);
  ASSERT_TRUE(spin);
  // Two pixels below the top edge lies in the upper half of the control, the part that steps up.
  const QPoint up(spin->width() / 2, 2);
  // Press and release are both sent, as for a real click, and together they must make one step of
  // 0.05 and one refresh.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, QPointF(up), QPointF(spin->mapToGlobal(up)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the text and the gain can be read right after the loop
    // without pumping events.
    QApplication::sendEvent(spin, &event);
  }
  EXPECT_EQ(Text(page, TTextureBosses::kIdGain), "1.05");
  EXPECT_FLOAT_EQ(host.material.bumpGain, 1.05f);
  EXPECT_EQ(host.Refreshes(), ++refreshes);
  ExpectHelp(page, TTextureBosses::kHelpContext);
}

TEST(MaterialBumpsPage, PastesOnEitherButtonRestartThePreviewAndTheEditorsHaveTheirTitles) {
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  auto& page = ShowTab<TTextureBosses>(host, *editor, 1);
  host.material.previewRows = 0;
  // The filter is copied and pasted onto itself, so its content does not change. The paste must
  // still restart the preview, and the copy must not count: one refresh for the two commands.
  page.FilterButton()->SendCommand(TBoutonFiltreNumerique::kCmCopy);
  page.FilterButton()->SendCommand(TBoutonFiltreNumerique::kCmPaste);
  EXPECT_EQ(host.Refreshes(), 1);
  EXPECT_EQ(host.material.previewRows, 100);
  host.material.previewRows = 0;
  page.FunctionButton()->SendCommand(TBoutonFonction3D::kCmCopy);
  page.FunctionButton()->SendCommand(TBoutonFonction3D::kCmPaste);
  EXPECT_EQ(host.Refreshes(), 2);
  EXPECT_EQ(host.material.previewRows, 100);
  // The refresh command from a button's editor.
  page.SendCommand(0, 0, nullptr);
  EXPECT_EQ(host.Refreshes(), 3);
  page.FunctionButton()->CmEdit();
  // CmEdit returns with the editor still open, so its title can be read straight away, and the
  // filter's editor can be opened beside the function's.
  ASSERT_TRUE(page.FunctionButton()->EditorOpen());
  EXPECT_EQ(page.FunctionButton()->Editor()->Widget()->windowTitle().toStdString(), "Bump function");
  page.FilterButton()->CmEdit();
  ASSERT_TRUE(page.FilterButton()->EditorOpen());
  EXPECT_EQ(page.FilterButton()->Editor()->Widget()->windowTitle().toStdString(), "Bump filter");
}

// Highlights.

TEST(MaterialHighlightsPage, PercentagesSlidersAndTheirLimits) {
  CommaLocale comma;
  Host host;
  // The metallic flag is set to true so that an edit which dropped it would show in the params
  // check below.
  host.material.specular.SetSpecularParams(0.4f, 0.35f, true);
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  auto& page = ShowTab<TSpeculaire>(host, *editor, 2);
  using P = TSpeculaire;
  // 0.35f is just below 0.35: shown 35%, its slider truncated to 34.
  EXPECT_EQ(Text(page, P::kIdIntensityText), "40%");
  EXPECT_EQ(Slider(page, P::kIdIntensity), 40);
  EXPECT_EQ(Text(page, P::kIdSizeText), "35%");
  EXPECT_EQ(Slider(page, P::kIdSize), 34);
  // The setter takes intensity, size and metallic together, so an edit of one has to hand back the
  // other two. Reading through this lambda checks the flag each time.
  auto params = [&] {
    float intensity = 0, size = 0;
    bool metallic = false;
    host.material.specular.GetSpecularParams(intensity, size, metallic);
    EXPECT_TRUE(metallic);  // handed back as it was
    return std::pair{intensity, size};
  };
  SetText(gui::Find(page, P::kIdIntensityText), "250");
  EXPECT_FLOAT_EQ(params().first, 2.5f);
  // Typed values may go beyond the slider: 250% is stored as 2.5 while the thumb stays at its end.
  // Only a move of the slider itself brings the value back within its range.
  EXPECT_EQ(Slider(page, P::kIdIntensity), 100);
  EXPECT_EQ(host.Refreshes(), 1);
  Move(page, P::kIdIntensity, 60, kTbLineDown);
  EXPECT_FLOAT_EQ(params().first, 0.6f);
  EXPECT_EQ(Text(page, P::kIdIntensityText), "60%");
  EXPECT_EQ(host.Refreshes(), 2);
  // The size is held to 1000 percent, so 5000 is stored as 10.0.
  SetText(gui::Find(page, P::kIdSizeText), "5000");
  EXPECT_FLOAT_EQ(params().second, 10.0f);
  EXPECT_EQ(Slider(page, P::kIdSize), 100);
  EXPECT_EQ(host.Refreshes(), 3);
  // A dragged thumb changes the material at each step, refreshes at its
  // release; the end code that follows is none.
  Move(page, P::kIdSize, 20, kTbThumbTrack);
  EXPECT_FLOAT_EQ(params().second, 0.2f);
  Move(page, P::kIdSize, 25, kTbThumbTrack);
  EXPECT_FLOAT_EQ(params().second, 0.25f);
  EXPECT_EQ(host.Refreshes(), 3);
  Move(page, P::kIdSize, 25, kTbThumbPosition);
  Move(page, P::kIdSize, 25, kTbEndTrack);
  EXPECT_EQ(host.Refreshes(), 4);
  EXPECT_EQ(Text(page, P::kIdSizeText), "25%");
  // Both 0: "Variable highlights" greyed until an intensity is typed.
  host.material.specular.SetSpecularParams(0, 0, true);
  page.UpdateControls();
  EXPECT_FALSE(gui::Find(page, P::kIdVariable)->isEnabled());
  // Five percent is enough to enable the box, and it must happen on the typed edit itself, with no
  // UpdateControls in between.
  SetText(gui::Find(page, P::kIdIntensityText), "5");
  EXPECT_TRUE(gui::Find(page, P::kIdVariable)->isEnabled());
  // A file's huge intensity: the slider at its end.
  host.material.specular.SetSpecularParams(1e30f, -1e30f, true);
  // The huge intensity does not fit an int as a percentage, so it has to be limited before it
  // reaches the slider. The negative size ends at 0 in the same way.
  page.UpdateControls();
  EXPECT_EQ(Slider(page, P::kIdIntensity), 100);
  EXPECT_EQ(Slider(page, P::kIdSize), 0);
  ExpectHelp(page, P::kHelpContext);
}

TEST(MaterialHighlightsPage, TheColourIsStoredOnceHoweverTheButtonTellsOfIt) {
  Host host;
  host.material.specular.colour = VECFLOAT{0.999f, 0.5f, 1};
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  auto& page = ShowTab<TSpeculaire>(host, *editor, 2);
  TBoutonCouleur* button = page.ColourButton();
  // The braces of CLR list blue first: z of 1 gives 255, y of 0.5 gives 127, and x of 0.999 gives
  // 254 as red, in last place.
  EXPECT_EQ(button->GetColor(), (CLR{255, 127, 254}));
  // Other commands leave the unrounded floats alone.
  Move(page, TSpeculaire::kIdIntensity, 30, kTbThumbPosition);
  // Compared exactly: storing the swatch's byte would have made this 254 / 255.
  EXPECT_EQ(host.material.specular.colour.x, 0.999f);
  EXPECT_EQ(host.Refreshes(), 1);
  host.told.clear();
  // Expects exactly one refresh whatever commands the button sent, then clears the notices so that
  // the next case counts from zero.
  auto expectColour = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b, const char* how) {
    EXPECT_FLOAT_EQ(host.material.specular.colour.x, r / 255.0f) << how;
    EXPECT_FLOAT_EQ(host.material.specular.colour.y, g / 255.0f) << how;
    EXPECT_FLOAT_EQ(host.material.specular.colour.z, b / 255.0f) << how;
    EXPECT_EQ(host.Refreshes(), 1) << how;
    host.told.clear();
  };
  // A double click: the chooser, then the refresh command alone.
  gui::Answers().ExpectColour(0x00102030);
  // The chooser's number holds red in its lowest byte, so 0x00102030 is red 0x30, green 0x20, blue
  // 0x10.
  button->EditColor();
  expectColour(0x30, 0x20, 0x10, "double click");
  // "Edit color": the refresh command, then (id, 5).
  gui::Answers().ExpectColour(0x00405060);
  // Two commands reach the page here but one refresh is allowed: the second brings bytes that the
  // material already shows.
  button->SendCommand(TBoutonCouleur::kCmEditColor);
  expectColour(0x60, 0x50, 0x40, "edit color");
  // A paste: (id, 5) alone.
  button->SetColor(CLR{1, 2, 3});
  // The swatch gets another colour between copy and paste, so the red 3, green 2, blue 1 expected
  // afterwards can only come from what was copied.
  button->SendCommand(TBoutonCouleur::kCmCopyColor);
  button->SetColor(CLR{0x40, 0x50, 0x60});
  button->SendCommand(TBoutonCouleur::kCmPasteColor);
  expectColour(3, 2, 1, "paste");
  // A chooser cancelled: the refresh only, the colour as it was.
  gui::Answers().ExpectColour(std::nullopt);
  // A refresh is still told although nothing was chosen, so the count stays one and the floats
  // keep the pasted colour.
  button->EditColor();
  expectColour(3, 2, 1, "cancelled");
  // Re-pointed without a fill (the scene's undo, a restored trial): the
  // swatch follows the material, so no stale colour is stored.
  host.material.specular.colour = VECFLOAT{0.25f, 0.25f, 0.25f};
  // The pointer is the one the editor already has; only the colour behind it changed. The swatch
  // must be set again even so.
  editor->SetMaterial(&host.material);
  Move(page, TSpeculaire::kIdIntensity, 20, kTbThumbPosition);
  // 0.25 shows as byte 63, and 63 / 255 is about 0.247. The exact comparison therefore proves that
  // neither the old colour nor the swatch's rounded one was stored.
  EXPECT_EQ(host.material.specular.colour, (VECFLOAT{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(host.Refreshes(), 1);
}

TEST(MaterialHighlightsPage, TheVariableSubPageSwapsInBesideThePage) {
  Host host;
  // A scale this small shows as "0.00", so a page that read all three fields on each edit would
  // turn it into 0.
  host.material.specular.functionScale = VECFLOAT{0.0004f, 1, 1};
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  auto& page = ShowTab<TSpeculaire>(host, *editor, 2);
  ExpectPlaces(page, page.Variable(), page.Uniform(), false);
  gui::Screenshot(editor->Widget(), "material_highlights_uniform");
  // Zeroed before the click, so the 100 below shows that swapping the sub-page in renders the
  // function's preview afresh.
  host.material.specular.function.previewRows = 0;
  gui::Click(gui::Find(page, TSpeculaire::kIdVariable));
  EXPECT_EQ(host.material.specular.variable, 1);
  EXPECT_EQ(host.Refreshes(), 1);
  TSpeculVariable& variable = page.Variable();
  ExpectPlaces(page, variable, page.Uniform(), true);
  EXPECT_EQ(host.material.specular.function.previewRows, 100);
  EXPECT_EQ(Text(variable, TVariableSubPage::kIdScaleX), "0.00");
  gui::Screenshot(editor->Widget(), "material_highlights_variable");
  // One scale typed: the others keep their unrounded values.
  SetText(gui::Find(variable, TVariableSubPage::kIdScaleX + 2), "3");
  EXPECT_EQ(host.material.specular.functionScale, (VECFLOAT{0.0004f, 1, 3}));
  EXPECT_EQ(host.Refreshes(), 2);
  // Its buttons' change and refresh command, each once up the chain.
  variable.SendCommand(TSpeculVariable::kIdSizeFilter, 0, variable.FilterButton(1));
  variable.SendCommand(0, 0, nullptr);
  // Two refreshes from before plus one for each command just sent. A command handled by both the
  // sub-page and the page would push the count past 4.
  EXPECT_EQ(host.Refreshes(), 4);
  variable.FilterButton(0)->CmEdit();
  ASSERT_TRUE(variable.FilterButton(0)->EditorOpen());
  EXPECT_EQ(variable.FilterButton(0)->Editor()->Widget()->windowTitle().toStdString(), "Highlight intensity filter");
  gui::Click(gui::Find(page, TSpeculaire::kIdVariable));
  EXPECT_EQ(host.material.specular.variable, 0);
  ExpectPlaces(page, variable, page.Uniform(), false);
  EXPECT_EQ(host.Refreshes(), 5);
  // Enter in a sub-page is the editor's OK, keeping the edits.
  gui::Click(gui::Find(page, TSpeculaire::kIdVariable));
  gui::Key(gui::Find(variable, TVariableSubPage::kIdScaleX), Qt::Key_Return);
  // The editor closes through the event loop, so the queued events have to run before its state is
  // checked. After this only the host and its material are read, since page and variable belong to
  // the closed editor.
  gui::Pump();
  EXPECT_FALSE(host.Button()->EditorOpen());
  EXPECT_EQ(host.material.specular.variable, 1);
  EXPECT_EQ(host.material.specular.functionScale, (VECFLOAT{0.0004f, 1, 3}));
}

TEST(MaterialHighlightsPage, ATabSwitchNewAndARestoredTrialRefillThePage) {
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  auto& page = ShowTab<TSpeculaire>(host, *editor, 2);
  SetText(gui::Find(page, TSpeculaire::kIdIntensityText), "70");
  gui::Click(gui::Find(*editor, MultiplesEssais<TImageTexture, Texture>::kIdStore));
  // The material is changed behind the page's back, so the 90% below can only appear if coming
  // back to the tab fills the page again.
  host.material.specular.SetSpecularParams(0.9f, 0.35f, false);
  ShowTab<TMaterialPage>(host, *editor, 0);
  ShowTab<TSpeculaire>(host, *editor, 2);
  EXPECT_EQ(Text(page, TSpeculaire::kIdIntensityText), "90%");
  // Version 1 is the trial stored while the intensity was 70, before the direct change to 90, so
  // 70% must return without another tab switch.
  editor->RestoreVersion(1);
  EXPECT_EQ(Text(page, TSpeculaire::kIdIntensityText), "70%");
  // New puts a default material in place, whose intensity shows as 40%.
  gui::Click(gui::Find(*editor, TTexture::kIdNew));
  EXPECT_EQ(Text(page, TSpeculaire::kIdIntensityText), "40%");
}

// Reflections.

TEST(MaterialReflectionsPage, ReflectivityBlurAndTheirLimits) {
  CommaLocale comma;
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  auto& page = ShowTab<TReflexion>(host, *editor, 4);
  using P = TReflexion;
  // With a reflectivity of 0 there is nothing to blur or vary, so these three stay greyed until a
  // value above 0 is typed.
  const int greyed[] = {P::kIdBlurText, P::kIdBlur, P::kIdVariable};
  for (int id : greyed) EXPECT_FALSE(gui::Find(page, id)->isEnabled()) << id;
  EXPECT_EQ(Text(page, P::kIdReflectivityText), "0%");
  EXPECT_EQ(Text(page, P::kIdBlurText), "0.0\xb0");
  SetText(gui::Find(page, P::kIdReflectivityText), "1");
  EXPECT_FLOAT_EQ(host.material.reflection.reflectivity, 0.01f);
  for (int id : greyed) EXPECT_TRUE(gui::Find(page, id)->isEnabled()) << id;
  EXPECT_EQ(host.Refreshes(), 1);
  // This page's limit is 100 percent, unlike the highlight's intensity, where 250 is accepted: 150
  // is stored as 1.0.
  SetText(gui::Find(page, P::kIdReflectivityText), "150");
  EXPECT_FLOAT_EQ(host.material.reflection.reflectivity, 1.0f);
  EXPECT_EQ(Slider(page, P::kIdReflectivity), 100);
  // The blur slider's end: 20 degrees.
  Move(page, P::kIdBlur, 100, kTbBottom);
  EXPECT_EQ(Text(page, P::kIdBlurText), "20.0\xb0");
  EXPECT_NEAR(host.material.reflection.blur, std::sin(20 * kToRadians) / 2, 1e-7);
  EXPECT_NEAR(host.material.reflection.blur, 0.171, 5e-4);
  EXPECT_EQ(host.Refreshes(), 3);
  // 90 typed: b 0.5, the slider at its end, the next fill shows 90.
  SetText(gui::Find(page, P::kIdBlurText), "90");
  EXPECT_FLOAT_EQ(host.material.reflection.blur, 0.5f);
  // The slider covers only 0 to 20 degrees in steps of 0.2, so any larger angle rests at position
  // 100 while b keeps the full value.
  EXPECT_EQ(Slider(page, P::kIdBlur), 100);
  page.UpdateControls();
  EXPECT_EQ(Text(page, P::kIdBlurText), "90.0\xb0");
  // Thumb drags store at each step, refresh at the release.
  host.told.clear();
  Move(page, P::kIdReflectivity, 40, kTbThumbTrack);
  EXPECT_FLOAT_EQ(host.material.reflection.reflectivity, 0.4f);
  EXPECT_EQ(Text(page, P::kIdReflectivityText), "40%");
  EXPECT_EQ(host.Refreshes(), 0);
  Move(page, P::kIdReflectivity, 40, kTbThumbPosition);
  Move(page, P::kIdReflectivity, 40, kTbEndTrack);
  EXPECT_EQ(host.Refreshes(), 1);
  // Over tables of slider positions and typed angles: b is sin(a) / 2 and
  // the angle shown again is asin(2 b).
  for (int position : {0, 3, 50, 77, 100}) {
    Move(page, P::kIdBlur, position, kTbThumbPosition);
    const double a = position * 0.2;
    EXPECT_NEAR(host.material.reflection.blur, std::sin(a * kToRadians) / 2, 1e-7) << position;
    // A fill rewrites the text from the stored b, so the comparison below tests the way back from
    // b to the angle.
    page.UpdateControls();
    // Computed from the stored float and not from the position, so that the text and the
    // expectation start from the same rounded b.
    const double shown = std::asin(2.0 * host.material.reflection.blur) / kToRadians;
    EXPECT_EQ(Text(page, P::kIdBlurText), FormatC("%.1f", shown) + "\xb0") << position;
  }
  for (double typed : {0.0, 7.5, 33.3, 60.0, 89.9}) {
    SetText(gui::Find(page, P::kIdBlurText), FormatC("%.1f", typed));
    EXPECT_NEAR(host.material.reflection.blur, std::sin(typed * kToRadians) / 2, 1e-7) << typed;
    // Five steps a degree, truncated and then held to the slider's end: 7.5 gives 37, while 33.3
    // would give 166 and stops at 100.
    EXPECT_EQ(Slider(page, P::kIdBlur), std::min(static_cast<int>(typed * 5), 100)) << typed;
  }
  // A stored blur without an angle shows the nearer end and stays.
  struct Stored {
    float blur;
    const char* text;
    int slider;
  };
  for (const Stored& s : {Stored{0.7f, "90.0\xb0", 100}, Stored{-0.1f, "0.0\xb0", 0},
                          Stored{std::numeric_limits<float>::quiet_NaN(), "0.0\xb0", 0}}) {
    host.material.reflection.blur = s.blur;
    // The fill limits only what it shows. Writing the limited value back would change a loaded
    // material that nobody edited.
    page.UpdateControls();
    EXPECT_EQ(Text(page, P::kIdBlurText), s.text) << s.blur;
    EXPECT_EQ(Slider(page, P::kIdBlur), s.slider) << s.blur;
    // NaN is unequal even to itself, so its row passes by the isnan test alone; the other rows
    // compare the stored blur exactly.
    EXPECT_EQ(std::isnan(s.blur) || host.material.reflection.blur == s.blur, true) << s.blur;
  }
  ExpectHelp(page, P::kHelpContext);
}

TEST(MaterialReflectionsPage, TheVariableSubPageSwapsInAndItsIdsAreItsOwn) {
  Host host;
  // A reflectivity above 0 is needed first: at 0 the variable box is greyed and the click below
  // would do nothing.
  host.material.reflection.reflectivity = 0.5f;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  auto& page = ShowTab<TReflexion>(host, *editor, 4);
  ExpectPlaces(page, page.Variable(), page.Uniform(), false);
  gui::Screenshot(editor->Widget(), "material_reflections_uniform");
  gui::Click(gui::Find(page, TReflexion::kIdVariable));
  EXPECT_EQ(host.material.reflection.variable, 1);
  EXPECT_EQ(host.Refreshes(), 1);
  TReflexionVariable& variable = page.Variable();
  ExpectPlaces(page, variable, page.Uniform(), true);
  gui::Screenshot(editor->Widget(), "material_reflections_variable");
  // 10057: the blur edit on the page, the blur filter on the sub-page.
  EXPECT_TRUE(gui::Find<QLineEdit>(page, TReflexion::kIdBlurText));
  EXPECT_TRUE(gui::Find<TBoutonFiltreNumerique>(variable, TReflexionVariable::kIdBlurFilter));
  variable.SendCommand(TReflexionVariable::kIdBlurFilter, 0, variable.FilterButton(1));
  EXPECT_EQ(host.Refreshes(), 2);
  // The filter's command brings a refresh and nothing else; the page's own blur keeps its value.
  EXPECT_EQ(host.material.reflection.blur, 0);
  SetText(gui::Find(variable, TVariableSubPage::kIdScaleX), "2");
  EXPECT_EQ(host.material.reflection.functionScale, (VECFLOAT{2, 1, 1}));
  EXPECT_EQ(host.Refreshes(), 3);
  variable.FunctionButton()->CmEdit();
  ASSERT_TRUE(variable.FunctionButton()->EditorOpen());
  EXPECT_EQ(variable.FunctionButton()->Editor()->Widget()->windowTitle().toStdString(),
            "Reflection amount & softness function");
  gui::Click(gui::Find(page, TReflexion::kIdVariable));
  EXPECT_EQ(host.material.reflection.variable, 0);
  ExpectPlaces(page, variable, page.Uniform(), false);
  // One more than before the function's editor was opened: opening it tells of no refresh, and
  // only the click on the box counts.
  EXPECT_EQ(host.Refreshes(), 4);
}

// The three pages together, saved and read back by the format's walker.

double Field(const std::string& lines, const std::string& path) {
  // The newline and the space around the path make it match a whole name at the start of a line.
  // The text must therefore begin with a newline, or its first line is never found.
  const std::size_t at = lines.find("\n" + path + " ");
  if (at == std::string::npos) {
    ADD_FAILURE() << path << " missing";
    // NaN makes the caller's EXPECT_NEAR fail as well, so a missing field cannot pass as some
    // value.
    return std::numeric_limits<double>::quiet_NaN();
  }
  // The 2 skips the newline and the space, and stod stops at the end of the number. It follows the
  // locale's decimal point, so no CommaLocale may be in force here.
  return std::stod(lines.substr(at + path.size() + 2));
}

TEST(MaterialSurfacePages, AMaterialSetOnTheThreePagesIsSavedAsSet) {
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  auto& bumps = ShowTab<TTextureBosses>(host, *editor, 1);
  SetText(gui::Find(bumps, TTextureBosses::kIdGain), "2.5");
  SetText(gui::Find(bumps, TTextureBosses::kIdScaleX + 1), "4");
  auto& highlights = ShowTab<TSpeculaire>(host, *editor, 2);
  // Red is the low byte, so the file must hold 0xc0, 0xb0, 0xa0 in that order.
  gui::Answers().ExpectColour(0x00a0b0c0);
  highlights.ColourButton()->EditColor();
  SetText(gui::Find(highlights, TSpeculaire::kIdIntensityText), "75");
  Move(highlights, TSpeculaire::kIdSize, 50, kTbThumbPosition);
  gui::Click(gui::Find(highlights, TSpeculaire::kIdVariable));
  SetText(gui::Find(highlights.Variable(), TVariableSubPage::kIdScaleX), "0.5");
  auto& reflections = ShowTab<TReflexion>(host, *editor, 4);
  // Set before the blur and the variable box, which are greyed while the reflectivity is 0.
  Move(reflections, TReflexion::kIdReflectivity, 25, kTbThumbPosition);
  SetText(gui::Find(reflections, TReflexion::kIdBlurText), "30");
  gui::Click(gui::Find(reflections, TReflexion::kIdVariable));
  SetText(gui::Find(reflections.Variable(), TVariableSubPage::kIdScaleX + 2), "8");
  const std::string path = gui::HomeFile("surfaces.mat");
  // The answer has to be waiting before the click, because saving asks for the file name while the
  // click is handled.
  gui::Answers().ExpectFile(path);
  gui::Click(gui::Find(*editor, TTexture::kIdSave));
  std::string lines;
  // The file is read by a separate Python walker and not by the editor's own loader, so an error
  // shared by writing and loading cannot hide. The comparison stops here, printing the output, if
  // the walker fails.
  ASSERT_EQ(RunProgram({"/usr/bin/python3", SourcePath("app/scene/testdata/kind_files.py"), "walk", path}, &lines, true),
            0)
      << lines;
  lines = "\n" + lines;
  struct Expected {
    const char* path;
    double value;
  };
  // Untouched neighbours are listed too: bumpScale.0 and the highlight's scale.1 must still be 1,
  // which shows that each typed value went to its own component.
  const Expected expected[] = {{"body.bumpGain", 2.5},
                               {"body.bumpScale.1", 4},
                               {"body.bumpScale.0", 1},
                               {"body.specular.variable", 1},
                               {"body.specular.part.scale.0", 0.5},
                               {"body.specular.part.scale.1", 1},
                               {"body.specular.intensity", 0.75},
                               {"body.specular.size", 0.5},
                               {"body.specular.colour.0", 0xc0 / 255.0},
                               {"body.specular.colour.1", 0xb0 / 255.0},
                               {"body.specular.colour.2", 0xa0 / 255.0},
                               {"body.reflection.variable", 1},
                               {"body.reflection.part.scale.2", 8},
                               {"body.reflection.reflectivity", 0.25},
                               {"body.reflection.blur", std::sin(30 * kToRadians) / 2}};
  // The tolerance covers values that a float cannot hold exactly, such as 0xc0 / 255. The whole
  // listing is printed on a failure.
  for (const Expected& e : expected) EXPECT_NEAR(Field(lines, e.path), e.value, 1e-6) << e.path << lines;
}

}  // namespace material_surface_pages_test
