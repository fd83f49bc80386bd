// The material editor opened from a material button in a dialog of its own
// (the harness host until the summary of materials exists), driven by ids:
// its general controls, mix and unmix, trials, OK and Cancel, the refresh
// chain, re-pointing and whole replacements under nested buttons.
#include "app/editors/materials/material_editor.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

#include "app/editors/functions/written_bytes.h"
#include "app/editors/materials/material_button.h"
#include "app/editors/functions/preview_options_dialog.h"
#include "app/editors/materials/material_colour_page.h"
#include "app/editors/materials/material_files.h"
#include "app/editors/materials/material_gui_fixtures.h"
#include "app/editors/materials/material_mix_pages.h"
#include "app/editors/materials/material_test_fixtures.h"
#include "app/editors/materials/material_zoom.h"
#include "app/platform/clipboard.h"
#include "app/platform/control_values.h"
#include "app/platform/dialog.h"
#include "app/platform/message_box.h"
#include "app/platform/ui_context.h"
#include "app/platform/tab_control.h"
#include "app/browser/browser.h"
#include "app/scene/data_stream.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_files.h"

namespace material_editor_test {

using material_gui::Told;

using material_gui::SetText;
using Host = material_gui::EditorHost;

// The host records what its button is told as pairs: {0, 0} for a refresh, {kButton, 5} for the
// end of the editor. Refreshes() counts within that list, so clearing told also resets the count.
TEST(MaterialEditor, OpensOnEditAndCancelAtOnceTellsNoRefresh) {
  Host host;
  ASSERT_TRUE(host.Create());
  int undos = 0;
  SetMaterialEditUndo([&] { ++undos; });
  TTexture* editor = host.Open();
  // The hook holds a reference to the local undos, so it is taken out before the first assertion
  // that could leave the test early.
  SetMaterialEditUndo(nullptr);
  ASSERT_TRUE(editor && editor->HasWindow());
  EXPECT_EQ(undos, 1);
  EXPECT_TRUE(host.Button()->EditorOpen());
  EXPECT_EQ(editor->Edited(), &host.material);
  EXPECT_EQ(editor->Widget()->windowTitle().toStdString(), "Material editor : Granite");
  // The name stands in two places, the caption and the edit control, and both are filled by the
  // opening.
  EXPECT_EQ(ControlText(gui::Find(*editor, TTexture::kIdName)), "Granite");
  // Made, never shown.
  for (int id : {TTexture::kIdSimple, TTexture::kIdWorld}) EXPECT_TRUE(gui::Find(*editor, id)->isHidden());
  // The hidden control still carries the kind of the material: checked means simple, although
  // nobody can click it.
  EXPECT_TRUE(ControlChecked(gui::Find(*editor, TTexture::kIdSimple)));
  // Store waits for a change; a fresh opening has none.
  EXPECT_FALSE(gui::Find(*editor, MultiplesEssais<TImageTexture, Texture>::kIdStore)->isEnabled());
  // The simple page below the base, the editor as high as both.
  ASSERT_TRUE(editor->SimplePage()->Shown());
  // Qt's bottom() is top + height - 1, hence the + 1: a page at 200 that is 100 high has its
  // bottom at 299 and needs an editor 300 high.
  EXPECT_EQ(editor->Widget()->height(), editor->SimplePage()->Widget()->geometry().bottom() + 1);
  gui::Screenshot(editor->Widget(), "material_editor");
  // Copied after the opening, so the comparison at the end covers what Cancel does and not what
  // the opening may have tidied.
  const Texture before = host.material;
  gui::Click(gui::Find(*editor, 2));
  gui::Pump();
  EXPECT_FALSE(host.Button()->EditorOpen());
  // Closing destroys the window but not the TTexture object, which the button keeps; that is why
  // the pointer can still be asked here.
  EXPECT_FALSE(editor->HasWindow());
  EXPECT_EQ(host.Refreshes(), 0);
  // Comparing the whole list also shows that the end was told exactly once and that nothing else
  // came with it.
  EXPECT_EQ(host.told, (std::vector<Told>{{Host::kButton, 5}}));
  EXPECT_TRUE(host.material == before);
}

TEST(MaterialEditor, CancelAfterEditsRestoresTheOpeningAndTellsOnce) {
  Host host;
  ASSERT_TRUE(host.Create());
  const Texture before = host.material;
  TTexture* editor = host.Open();
  // Edits go straight into host.material, without waiting for OK; the value is checked while the
  // editor is still open.
  gui::Click(gui::Find(*editor, TTexture::kIdOneSided));
  EXPECT_EQ(host.material.oneSided, 1);
  EXPECT_EQ(host.Refreshes(), 1);
  EXPECT_TRUE(gui::Find(*editor, MultiplesEssais<TImageTexture, Texture>::kIdStore)->isEnabled());
  // The name: each keystroke, at most 23 characters.
  SetText(gui::Find(*editor, TTexture::kIdName), "");
  gui::Type(gui::Find(*editor, TTexture::kIdName), "Rock");
  EXPECT_STREQ(host.material.name, "Rock");
  EXPECT_EQ(editor->Widget()->windowTitle().toStdString(), "Material editor : Rock");
  // The 4 characters already there plus these 25 would make 29; the control stops at 23, the most
  // the name field accepts.
  gui::Type(gui::Find(*editor, TTexture::kIdName), " with a name far too long");
  EXPECT_EQ(std::string(host.material.name).size(), 23u);
  // Drops the refreshes of the edits above, so that the list below holds only what Cancel sends.
  host.told.clear();
  // Escape on the editor's own controls is Cancel.
  gui::Key(gui::Find(*editor, TTexture::kIdName), Qt::Key_Escape);
  gui::Pump();
  EXPECT_FALSE(host.Button()->EditorOpen());
  EXPECT_TRUE(host.material == before);
  // Order matters: the refresh comes after the material is restored and before the end, so the
  // button can draw the restored material while the editor still counts as open. Without edits, as
  // in the test above, the refresh is left out.
  EXPECT_EQ(host.told, (std::vector<Told>{{0, 0}, {Host::kButton, 5}}));
}

TEST(MaterialEditor, OkKeepsTheEditsAndEscapeInAPageToo) {
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  gui::Click(gui::Find(*editor, TTexture::kIdCastShadows));
  EXPECT_EQ(host.material.castShadows, 0);
  // Id 1 is OK and id 2 is Cancel, in the usual Windows numbering.
  gui::Click(gui::Find(*editor, 1));
  gui::Pump();
  EXPECT_FALSE(host.Button()->EditorOpen());
  EXPECT_EQ(host.material.castShadows, 0);
  // Reopened: a new backup; Escape in the colour page closes keeping edits.
  editor = host.Open();
  // The box is the reverse of the field: checking object space sets worldCoordinates to 0.
  gui::Click(gui::Find(*editor, TTexture::kIdObjectSpace));
  EXPECT_EQ(host.material.worldCoordinates, 0);
  TMaterialPage* colours = editor->SimplePage()->TabPage(0);
  ASSERT_TRUE(colours->Shown());
  // The same key has two meanings by place: on the editor's own controls it is Cancel, on a page's
  // control it ends the editor as OK does.
  gui::Key(gui::Find(*colours, TTextureCouleur::kIdPicture), Qt::Key_Escape);
  gui::Pump();
  EXPECT_FALSE(host.Button()->EditorOpen());
  EXPECT_EQ(host.material.worldCoordinates, 0);
  // The edit of the first opening is still there, since OK made it part of what the second opening
  // started from.
  EXPECT_EQ(host.material.castShadows, 0);
}

TEST(MaterialEditor, MixThenUnmixAndTheMixedPageFollows) {
  Host host;
  ASSERT_TRUE(host.Create());
  const Texture before = host.material;
  TTexture* editor = host.Open();
  // Mixing moves the old material as a whole into sub-material 1, gives sub-material 2 the default
  // values and leaves the name on the outer material. The same button later undoes it.
  gui::Click(gui::Find(*editor, TTexture::kIdMix));
  ASSERT_EQ(host.material.kind, Texture::KindMixed);
  EXPECT_STREQ(host.material.name, "Granite");
  ASSERT_TRUE(host.material.material1 && host.material.material2);
  EXPECT_TRUE(*host.material.material1 == before);
  EXPECT_TRUE(*host.material.material2 == Texture());
  EXPECT_EQ(host.Refreshes(), 1);
  EXPECT_TRUE(editor->MixedPage()->Shown());
  EXPECT_FALSE(editor->SimplePage()->Shown());
  EXPECT_EQ(editor->Widget()->height(), editor->MixedPage()->Widget()->geometry().bottom() + 1);
  TTextureMapTextures& textures = editor->MixedPage()->Textures();
  ASSERT_TRUE(textures.Shown());
  // Pointers are compared, not contents: the page's buttons must edit the very sub-materials of
  // the edited material, or changes made through them would be lost.
  EXPECT_EQ(textures.Button(1)->GetTexture(), host.material.material1);
  EXPECT_EQ(textures.Button(2)->GetTexture(), host.material.material2);
  // Renamed so that the unmix shows its source: the result is called First, so sub-material 1
  // replaces the outer material, name included.
  host.material.material1->SetName("First");
  gui::Click(gui::Find(*editor, TTexture::kIdMix));
  EXPECT_EQ(host.material.kind, Texture::KindSimple);
  EXPECT_STREQ(host.material.name, "First");
  EXPECT_EQ(host.material.material1, nullptr);
  EXPECT_TRUE(editor->SimplePage()->Shown());
  EXPECT_FALSE(editor->MixedPage()->Shown());
  // The page's buttons let go of the freed sub-materials.
  EXPECT_EQ(textures.Button(1)->GetTexture(), nullptr);
  // One refresh for the mix and one for the unmix; the page switch and the refill add none.
  EXPECT_EQ(host.Refreshes(), 2);
}

TEST(MaterialEditor, StoreFiveTimesKeepsTheLastFourAndRestoreBringsOneBack) {
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  QWidget* store = gui::Find(*editor, MultiplesEssais<TImageTexture, Texture>::kIdStore);
  for (int v = 1; v <= 5; ++v) {
    // Version v has diffuse 0.1 * v, which lets the trials be told apart afterwards.
    host.material.diffuse = 0.1f * v;
    host.material.previewRows = 100;
    // Writing the fields directly bypasses the controls, so the change has to be announced by
    // hand; otherwise Store stays disabled and takes no click.
    editor->VersionChanged();
    gui::Click(store);
  }
  ASSERT_EQ(editor->TrialCount(), 4);
  // Five stores into four places push the oldest out and move the others down: 0.1 is gone, trial
  // 1 holds 0.2 and trial 4 holds 0.5.
  for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(editor->Trial(k).diffuse, 0.1f * (k + 1)) << k;
  host.told.clear();
  // Thumbnail 2's restore: the edited material becomes trial 2, Store off.
  editor->Thumbnail(2)->SendCommand(TImageTexture::kCmRestoreVersion);
  EXPECT_TRUE(host.material == editor->Trial(2));
  // The outline marks the trial that the edited material now equals. Store is off for the same
  // reason: this version is already stored. The next VersionChanged() removes the outline and
  // enables Store.
  EXPECT_TRUE(editor->Thumbnail(2)->Highlight());
  EXPECT_FALSE(editor->MainPicture()->Highlight());
  EXPECT_FALSE(store->isEnabled());
  // A restore called for by the thumbnail's command does not reach the button as a refresh.
  EXPECT_EQ(host.Refreshes(), 0);
  // On the main preview, nothing.
  editor->MainPicture()->SendCommand(TImageTexture::kCmRestoreVersion);
  EXPECT_EQ(host.told.size(), 0u);
}

TEST(MaterialEditor, ASubMaterialShowsItsOwnersSidesAndFuzzyForcesOneSided) {
  Host host;
  host.material = NestedMix();
  // Set on the outer material before the opening, and to values that differ from the defaults, so
  // that the boxes can be seen to read the owner and not the sub-material.
  host.material.oneSided = 1;
  host.material.castShadows = 0;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open(1200);  // sub-material 2
  ASSERT_EQ(editor->Edited(), host.material.material2);
  EXPECT_TRUE(ControlChecked(gui::Find(*editor, TTexture::kIdOneSided)));
  EXPECT_FALSE(ControlChecked(gui::Find(*editor, TTexture::kIdCastShadows)));
  // Both settings belong to the whole mix, so a sub-material only displays them; they are changed
  // on the outer material.
  EXPECT_FALSE(gui::Find(*editor, TTexture::kIdOneSided)->isEnabled());
  EXPECT_FALSE(gui::Find(*editor, TTexture::kIdCastShadows)->isEnabled());
  // Command 1000 moves the editor to the whole material, where the two boxes are open to changes
  // again. The editor is then asked for anew.
  host.Button()->SendCommand(1000);
  editor = host.Button()->Editor();
  EXPECT_EQ(editor->Edited(), &host.material);
  EXPECT_TRUE(gui::Find(*editor, TTexture::kIdCastShadows)->isEnabled());
  // fuzzy wins over the stored value: the box shows checked although oneSided is 0, and is
  // disabled so the user cannot contradict it.
  host.material.fuzzy = 1;
  host.material.oneSided = 0;
  editor->UpdateControls();
  EXPECT_TRUE(ControlChecked(gui::Find(*editor, TTexture::kIdOneSided)));
  EXPECT_FALSE(gui::Find(*editor, TTexture::kIdOneSided)->isEnabled());
}

TEST(MaterialEditor, ReopeningOnAnotherMaterialTakesItsOwnBackup) {
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  Texture other = VeinedMaterial(2);
  other.SetName("Other");
  const Texture otherBefore = other;
  // A summary scrolling: the button is pointed at another material.
  host.Button()->SetTexture(&other);
  ASSERT_EQ(editor->Edited(), &other);
  EXPECT_EQ(ControlText(gui::Find(*editor, TTexture::kIdName)), "Other");
  // One edit followed by Cancel puts the backup to use; a backup kept from the first material
  // would overwrite other with Granite.
  gui::Click(gui::Find(*editor, TTexture::kIdOneSided));
  gui::Click(gui::Find(*editor, 2));
  gui::Pump();
  EXPECT_TRUE(other == otherBefore);  // not Granite written into it
  // A material without the edited node closes the editor.
  Texture mix = NestedMix();
  host.Button()->SetTexture(&mix);
  // Command 1200 opens sub-material 2 of the mix. The simple material set next has no such node,
  // so the editor has nothing left to edit.
  host.Open(1200);
  ASSERT_TRUE(host.Button()->EditorOpen());
  host.Button()->SetTexture(&host.material);
  gui::Pump();
  EXPECT_FALSE(host.Button()->EditorOpen());
  // Closing by re-pointing reports the end but no refresh: nothing was edited in this opening.
  EXPECT_EQ(host.told, (std::vector<Told>{{Host::kButton, 5}}));
}

TEST(MaterialEditor, LoadReadsAWholeFileOrNothing) {
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  const std::string good = gui::HomeFile("green.mat");
  Texture green = VeinedMaterial(3);
  green.SetName("Green");
  ASSERT_TRUE(SaveKindFile(good, [&](TDataStream& s) { return WriteMaterialFile(green, s, nullptr, 20); }) ==
              SaveResult::kSaved);
  std::vector<std::uint8_t> bytes = ReadFileBytes(good);
  // Two thirds of the file remain, for example 600 bytes of 900, so reading starts well and fails
  // on the way. That is the case in which a direct read would leave a half-changed material.
  bytes.resize(bytes.size() * 2 / 3);
  const std::string cut = gui::HomeFile("cut.mat");
  ASSERT_TRUE(WriteFileBytes(cut, bytes));
  const Texture before = host.material;
  // The browser's File through "Open a material", as the program has it.
  RegisterMaterialOpenDialog();
  // The browser is modal, so the click on Load does not return until it closes. The answers must
  // therefore be queued before that click. refused is captured by value because the inner function
  // runs after browse has returned.
  auto browse = [](const std::string& path, bool refused) {
    gui::OnNextModal([refused](QWidget* browser) {
      gui::Click(browser->findChild<QAbstractButton*>(QString::number(TBrowser::kIdFile)));
      // A refused file leaves the browser open.
      if (refused) gui::Click(browser->findChild<QAbstractButton*>(QString::number(kIdCancel)));
    });
    gui::Answers().ExpectFile(path);
  };
  browse(cut, true);
  // Queues the answer to the error box, which would otherwise wait for a user.
  gui::Answers().ExpectBox(kIdOk);
  gui::Click(gui::Find(*editor, TTexture::kIdLoad));
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);
  EXPECT_EQ(gui::Answers().Boxes()[0].text, "Unable to read file " + cut + ".");
  // The flags also carry the buttons, so only the icon bits are compared.
  EXPECT_EQ(gui::Answers().Boxes()[0].flags & kMbIconMask, unsigned{kMbIconError});
  EXPECT_TRUE(host.material == before);
  EXPECT_EQ(host.Refreshes(), 1);  // the refresh follows all the same
  browse(good, false);
  gui::Click(gui::Find(*editor, TTexture::kIdLoad));
  // Takes the registered open dialog out again, so that it does not carry over into later tests.
  SetKindOpenDialog(2, nullptr);
  EXPECT_STREQ(host.material.name, "Green");
  EXPECT_EQ(ControlText(gui::Find(*editor, TTexture::kIdName)), "Green");
  EXPECT_EQ(host.Refreshes(), 2);
}

TEST(MaterialEditor, TheRefreshChainCountsOnePerChangeAndNoneForAFill) {
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  // A fill sets the same controls a user would, but must not be taken for user input, or opening
  // or re-pointing would report changes nobody made.
  editor->UpdateControls();
  EXPECT_EQ(host.Refreshes(), 0);
  TMaterialPage* colours = editor->SimplePage()->TabPage(0);
  // A change made in a tab page climbs through the simple page and the editor to the button and
  // arrives there once.
  gui::Click(gui::Find(*colours, TTextureCouleur::kIdProcedural));
  EXPECT_EQ(host.Refreshes(), 1);
  // A nested editor: mix, open sub-material 1's own editor from the
  // mixed page's button and change it there.
  gui::Click(gui::Find(*editor, TTexture::kIdMix));
  TBoutonTexture* first = editor->MixedPage()->Textures().Button(1);
  first->SendCommand(1000);
  TTexture* nested = first->Editor();
  ASSERT_TRUE(nested && nested->HasWindow());
  // Ownership of windows reaches down through nested editors, including their child controls, so
  // the outer button recognises a window two levels below it.
  EXPECT_TRUE(host.Button()->OwnsWindow(nested->Widget()));
  EXPECT_TRUE(host.Button()->OwnsWindow(gui::Find(*nested, TTexture::kIdName)));
  gui::Screenshot(nested->Widget(), "material_editor_nested");
  host.told.clear();
  gui::Click(gui::Find(*nested, TTexture::kIdObjectSpace));
  // The change passes the nested button and the outer editor on its way up, yet the host hears of
  // it once.
  EXPECT_EQ(host.Refreshes(), 1);
  EXPECT_EQ(host.material.material1->worldCoordinates, 0);
  // The outer editor unmixes under it: the nested editor lets go first.
  gui::Click(gui::Find(*editor, TTexture::kIdMix));
  gui::Pump();
  // first can still be asked because unmixing hides the mixed page without destroying its buttons;
  // only their sub-materials and editors go.
  EXPECT_FALSE(first->EditorOpen());
  EXPECT_EQ(host.material.kind, Texture::KindSimple);
}

TEST(MaterialEditor, ADropOnTheMainPreviewReplacesTheEditedMaterial) {
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  // Mixed first, so that the drop has sub-materials to free under live buttons, the hard case of a
  // whole replacement.
  gui::Click(gui::Find(*editor, TTexture::kIdMix));
  Texture dropped = VeinedMaterial(4);
  dropped.SetName("Dropped");
  TDataStream stream;
  stream.CreateMemory();
  ASSERT_TRUE(WriteMaterialFile(dropped, stream, nullptr, 20));
  // After writing, the position is the number of bytes written; it is read before the stream gives
  // up its block.
  const std::int32_t size = stream.GetPosition();
  std::unique_ptr<MemoryBlock> block = stream.TakeBlock();
  std::vector<std::uint8_t> bytes;
  {
    BlockLock lock(*block);
    const auto* begin = lock.As<const std::uint8_t>();
    bytes.assign(begin, begin + size);
  }
  // Without this the null check after the drop would also pass for a button that had held nothing
  // from the start.
  ASSERT_TRUE(editor->MixedPage()->Textures().Button(1)->GetTexture());
  host.told.clear();
  QMimeData data;
  data.setData(MimeType(KorFormat::Material), QByteArray(reinterpret_cast<const char*>(bytes.data()), size));
  ASSERT_TRUE(material_gui::DropOn(editor->MainPicture(), &data));
  EXPECT_STREQ(host.material.name, "Dropped");
  EXPECT_EQ(host.material.kind, Texture::KindSimple);
  EXPECT_TRUE(editor->SimplePage()->Shown());
  EXPECT_EQ(editor->MixedPage()->Textures().Button(1)->GetTexture(), nullptr);
  // The editor's own for the drop, then the preview's.
  EXPECT_EQ(host.Refreshes(), 2);
}

TEST(MaterialEditor, RefreshMaterialPreviewsWalksTheEditor) {
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  gui::Click(gui::Find(*editor, MultiplesEssais<TImageTexture, Texture>::kIdStore));
  host.material.preview.Gris();
  // A copy, so the material passed to the refresh is a different object from the edited one.
  Texture changed = host.material;
  RefreshMaterialPreviews(host.Button(), &changed);
  gui::Pump();
  EXPECT_EQ(editor->MainPicture()->Picture().pixelColor(50, 50), QColor(192, 192, 192));
  EXPECT_EQ(host.Button()->Picture().pixelColor(50, 50), QColor(192, 192, 192));
  int asked = 0;
  // The comma counts the question and then answers false. Like the other hooks it refers to a
  // local, so it is removed before the test ends.
  SetMaterialInScene([&](const Texture*) { return ++asked, false; });
  RefreshMaterialPreviews(host.Button(), &changed);
  SetMaterialInScene(nullptr);
  EXPECT_EQ(asked, 1);
  // No material given: the call only has to return, and nothing is checked after it.
  RefreshMaterialPreviews(host.Button(), nullptr);
}

TEST(MaterialEditor, NewStoresFirstAndZoomAndOptionsLastOneOpening) {
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  // Marks the material as a changed version, so that New has something to store before it replaces
  // the material with the default one.
  editor->VersionChanged();
  gui::Click(gui::Find(*editor, TTexture::kIdNew));
  EXPECT_EQ(editor->TrialCount(), 1);
  EXPECT_STREQ(editor->Trial(1).name, "Granite");
  EXPECT_TRUE(host.material == Texture());
  EXPECT_EQ(host.Refreshes(), 0);  // the preview follows at the next change
  gui::Click(gui::Find(*editor, TTexture::kIdZoom));
  ASSERT_TRUE(editor->Zoom() && editor->Zoom()->HasWindow());
  EXPECT_EQ(editor->Zoom()->Widget()->windowTitle().toStdString(), "Material zoom");
  gui::Click(gui::Find(*editor, TTexture::kIdOptions));
  ASSERT_TRUE(editor->OptionsWindow() && editor->OptionsWindow()->HasWindow());
  gui::Click(gui::Find(*editor, 1));
  gui::Pump();
  // The button keeps its editor between openings. The zoom and options windows belong to one
  // opening and are gone, while the trials remain.
  editor = host.Open();
  EXPECT_EQ(editor->Zoom(), nullptr);
  EXPECT_EQ(editor->OptionsWindow(), nullptr);
  EXPECT_EQ(editor->TrialCount(), 1);  // the trials outlive the window
  // Thumbnails are enabled up to the number of trials: with one stored, the first is enabled and
  // the second is not.
  EXPECT_TRUE(editor->Thumbnail(1)->isEnabled());
  EXPECT_FALSE(editor->Thumbnail(2)->isEnabled());
}

TEST(MaterialEditor, ADropOnAThumbnailReplacesItsTrialAndRestoresIt) {
  Host host;
  host.material.SetName("Pr\xe9");  // Latin-1 names, as files have them
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  // A lone byte 0xE9 is not valid UTF-8, so the text is read back as Latin-1 to compare it byte
  // for byte with the name.
  EXPECT_EQ(material_page::Latin1Text(gui::Find(*editor, TTexture::kIdName)), "Pr\xe9");
  // Three trials are stored so that thumbnail 3 has one to replace.
  for (int k = 0; k < 3; ++k) {
    editor->VersionChanged();
    gui::Click(gui::Find(*editor, MultiplesEssais<TImageTexture, Texture>::kIdStore));
  }
  Texture dropped = VeinedMaterial(2);
  dropped.SetName("Dropped");
  const std::vector<std::uint8_t> bytes =
      WrittenBytes([&](TDataStream& stream) { return WriteMaterialFile(dropped, stream, nullptr, 20); });
  QMimeData data;
  data.setData(MimeType(KorFormat::Material),
               QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
  host.told.clear();
  // A drop here does two things: the dropped material takes the place of trial 3, then that trial
  // is restored into the edited material. Both names are checked for that reason.
  ASSERT_TRUE(material_gui::DropOn(editor->Thumbnail(3), &data));
  EXPECT_STREQ(editor->Trial(3).name, "Dropped");
  EXPECT_STREQ(host.material.name, "Dropped");
  // The drop's refresh follows the restore: the button renders the new one.
  EXPECT_EQ(host.Refreshes(), 1);
}

TEST(MaterialEditor, EnterInAPageIsOkAndLeftoverSubMaterialsGo) {
  Host host;
  // A simple material holding sub-materials it never uses.
  host.material.material1 = new Texture();
  host.material.material1->owner = &host.material;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  // Opening the editor already frees the leftovers, before any edit.
  EXPECT_EQ(host.material.material1, nullptr);
  TMaterialPage* colours = editor->SimplePage()->TabPage(0);
  gui::Click(gui::Find(*colours, TTextureCouleur::kIdProcedural));
  host.told.clear();
  // Sent to the page itself and not to a control of the editor: Enter climbs and counts as OK, so
  // the procedural colour is kept.
  gui::Key(colours->Widget(), Qt::Key_Return);
  gui::Pump();
  EXPECT_FALSE(host.Button()->EditorOpen());
  EXPECT_EQ(host.material.colourMode, Texture::ColourProcedural);
  EXPECT_EQ(host.told, (std::vector<Told>{{Host::kButton, 5}}));
}

TEST(MaterialEditor, RestoringAMixOverASimpleMaterialAndBack) {
  Host host;
  ASSERT_TRUE(host.Create());
  TTexture* editor = host.Open();
  gui::Click(gui::Find(*editor, TTexture::kIdMix));
  QWidget* store = gui::Find(*editor, MultiplesEssais<TImageTexture, Texture>::kIdStore);
  gui::Click(store);  // trial 1: the mix
  gui::Click(gui::Find(*editor, TTexture::kIdMix));
  editor->VersionChanged();
  gui::Click(store);  // trial 2: simple again
  // Set to 0 by hand, so that the value found after the restore must come from the restore itself.
  editor->Trial(1).colourFunction.previewRows = 0;
  editor->RestoreVersion(1);
  ASSERT_EQ(host.material.kind, Texture::KindMixed);
  EXPECT_EQ(editor->Trial(1).colourFunction.previewRows, 100);  // its functions render afresh
  TTextureMapTextures& textures = editor->MixedPage()->Textures();
  ASSERT_TRUE(textures.Shown());
  // The buttons follow the sub-materials of the edited material, not those kept in the trial;
  // otherwise edits would change the stored version.
  EXPECT_EQ(textures.Button(1)->GetTexture(), host.material.material1);
  EXPECT_EQ(textures.Button(2)->GetTexture(), host.material.material2);
  // The way back is the risky one: the assignment frees the sub-materials, so the buttons must let
  // go of them first.
  editor->RestoreVersion(2);
  EXPECT_EQ(host.material.kind, Texture::KindSimple);
  EXPECT_EQ(textures.Button(1)->GetTexture(), nullptr);
  EXPECT_TRUE(editor->SimplePage()->TabPage(0)->Shown());
  EXPECT_EQ(host.Refreshes(), 2);  // the two unmix and mix clicks only
}

}  // namespace material_editor_test
