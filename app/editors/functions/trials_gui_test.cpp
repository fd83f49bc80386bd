// The stored versions of an edited function: Store, the four slots, restores
// by double click and by the thumbnails' menu, the outline and Store's state,
// and which picture each thumbnail and the main preview show.
#include "app/editors/functions/trials.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include "app/editors/functions/function_picture.h"
#include "app/editors/functions/function_test_fixtures.h"
#include "app/test_support/gui_harness.h"

namespace {

class FunctionTrials final : public MultiplesEssais<TImageFonction3D, Fonction3D> {
 public:
  static constexpr int kMain = 10237;
  explicit FunctionTrials(Fonction3D* edited)
      : MultiplesEssais(nullptr, edited, kMain, {10166, 10167, 10168, 10169}, "Fonction", 1102) {}
  int refreshed = 0;
  void RefreshAll() override { ++refreshed; }

 protected:
  void SetupWindow() override {
    QWidget* w = Widget();
    w->setWindowTitle("Trials");
    w->resize(590, 170);
    auto place = [&](int id, QRect at) {
      auto* placeholder = new QWidget(w);
      placeholder->setGeometry(at);
      Bind(placeholder, id);
    };
    place(kMain, {10, 10, 100, 100});
    for (int k = 0; k < 4; ++k) place(10166 + k, {130 + 115 * k, 10, 100, 100});
    auto* store = new QPushButton("Store", w);
    store->setGeometry(10, 130, 80, 26);
    Bind(store, kIdStore);
    MultiplesEssais::SetupWindow();
  }
};

std::vector<std::uint8_t> BytesOf(const TDib24& picture) {
  AccesDib24 pixels(picture);
  return std::vector<std::uint8_t>(pixels.GetBits(), pixels.GetBits() + picture.Stride() * picture.Height());
}

// The edited function's next version: its first layer's noise.
void Version(Fonction3D& function, int code) {
  function[0].noiseCode = static_cast<std::uint8_t>(code);
  function.previewRows = 100;
}

void Finish(TImageFonction3D& picture) {
  picture.WaitForPreviewThread();
  gui::Pump();
}

std::vector<bool> Highlights(const FunctionTrials& trials) {
  std::vector<bool> on{trials.MainPicture()->Highlight()};
  for (int k = 1; k <= 4; ++k) on.push_back(trials.Thumbnail(k)->Highlight());
  return on;
}

TEST(FunctionTrials, OpensWithTheMainPreviewOutlinedAndStoreGrey) {
  Fonction3D edited = ThreeLayerFractalFunction(1, 3);
  FunctionTrials trials(&edited);
  ASSERT_TRUE(trials.Create());
  EXPECT_EQ(Highlights(trials), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_FALSE(gui::Find(trials, FunctionTrials::kIdStore)->isEnabled());
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(trials.Thumbnail(k)->isEnabled()) << k;
  // Grey empty slots; storing while grey does nothing.
  EXPECT_EQ(BytesOf(trials.Thumbnail(1)->PictureDib()), std::vector<std::uint8_t>(30000, 192));
  trials.Store();
  EXPECT_EQ(trials.TrialCount(), 0);
}

TEST(FunctionTrials, FiveStoresKeepTheLastFourOldestFirst) {
  Fonction3D edited = ThreeLayerFractalFunction(1, 3);
  FunctionTrials trials(&edited);
  ASSERT_TRUE(trials.Create());
  const int codes[] = {1, 14, 6, 7, 9};
  for (const int code : codes) {
    Version(edited, code);
    trials.ClearHighlights();  // an edit
    gui::Click(gui::Find(trials, FunctionTrials::kIdStore));
    // Still rendering: Store stays on.
    EXPECT_TRUE(trials.StoreEnabled()) << code;
  }
  ASSERT_EQ(trials.TrialCount(), 4);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(trials.Trial(k)[0].noiseCode, codes[k]) << k;
    EXPECT_EQ(trials.Thumbnail(k)->GetFonction(), &trials.Trial(k)) << k;
    EXPECT_TRUE(trials.Thumbnail(k)->isEnabled()) << k;
  }
  EXPECT_EQ(Highlights(trials), (std::vector<bool>{false, false, false, false, true}));
  // The last slot's old render was asked to stop; the new one follows.
  trials.Thumbnail(4)->WaitForPreviewThread();
  gui::Clock().Advance(TImageFonction3D::kStopPollMs);
  for (int k = 1; k <= 4; ++k) {
    Finish(*trials.Thumbnail(k));
    EXPECT_EQ(trials.Trial(k).previewRows, 0) << k;
  }
  // Each thumbnail shows its own version, whatever moved meanwhile.
  for (int k = 1; k <= 4; ++k) {
    Fonction3D fresh = trials.Trial(k);
    fresh.previewRows = 100;
    TUpdateFunctionThread render(fresh, TDib24(100, 100), nullptr);
    render.Start();
    render.Wait();
    EXPECT_TRUE(BytesOf(trials.Thumbnail(k)->PictureDib()) == BytesOf(render.Picture())) << k;
  }
  // In the editor the button feeds the main preview; here it renders itself.
  trials.MainPicture()->StartPreview();
  Finish(*trials.MainPicture());
  gui::Screenshot(trials.Widget(), "function_trials");
}

TEST(FunctionTrials, RestoresBringTheVersionBackAndGreyStore) {
  Fonction3D edited = ThreeLayerFractalFunction(1, 3);
  FunctionTrials trials(&edited);
  ASSERT_TRUE(trials.Create());
  // A version whose main preview is complete: the thumbnail takes that
  // picture and Store goes grey until the next change.
  TDib24 complete(100, 100);
  complete.Blanc();
  trials.MainPicture()->PictureDib() = complete;
  Version(edited, 14);
  edited.previewRows = 0;
  trials.ClearHighlights();
  trials.Store();
  EXPECT_FALSE(trials.StoreEnabled());
  EXPECT_TRUE(BytesOf(trials.Thumbnail(1)->PictureDib()) == BytesOf(complete));
  EXPECT_EQ(trials.Thumbnail(1)->Preview().Thread(), nullptr);
  // Another version, still rendering: the thumbnail renders its own.
  Version(edited, 6);
  trials.ClearHighlights();
  trials.Store();
  ASSERT_NE(trials.Thumbnail(2)->Preview().Thread(), nullptr);
  Finish(*trials.Thumbnail(2));
  const std::vector<std::uint8_t> second = BytesOf(trials.Thumbnail(2)->PictureDib());

  // A double click on the first, then the second's menu.
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(trials.Thumbnail(1), &click);
  EXPECT_EQ(edited[0].noiseCode, 14);
  EXPECT_EQ(trials.refreshed, 1);
  EXPECT_FALSE(trials.StoreEnabled());
  EXPECT_EQ(Highlights(trials), (std::vector<bool>{false, true, false, false, false}));
  EXPECT_TRUE(BytesOf(trials.MainPicture()->PictureDib()) == BytesOf(complete));
  trials.Thumbnail(2)->SendCommand(TImageFonction3D::kCmRestoreVersion);
  EXPECT_EQ(edited[0].noiseCode, 6);
  EXPECT_EQ(edited.previewRows, 0);
  EXPECT_TRUE(BytesOf(trials.MainPicture()->PictureDib()) == second);
  EXPECT_EQ(Highlights(trials), (std::vector<bool>{false, false, true, false, false}));
  // Empty slots and the main preview restore nothing.
  trials.RestoreTrial(3);
  trials.MainPicture()->SendCommand(TImageFonction3D::kCmRestoreVersion);
  EXPECT_EQ(edited[0].noiseCode, 6);
  EXPECT_EQ(trials.refreshed, 2);
}

}  // namespace
