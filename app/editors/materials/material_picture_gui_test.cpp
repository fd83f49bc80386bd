// The material picture in a dialog of its own, driven by ids: the preview's
// blocks as the thread renders them, restarts, drops and drags, clicks and
// the thumbnail's restore, and what the dialog is told.
#include "app/editors/materials/material_picture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <condition_variable>
#include <mutex>

#include "app/editors/materials/material_gui_fixtures.h"
#include "app/editors/materials/material_renderer.h"
#include "app/editors/materials/material_test_fixtures.h"
#include "app/platform/clipboard.h"
#include "app/platform/dialog.h"
#include "app/platform/timers.h"
#include "app/scene/data_stream.h"
#include "app/scene/kind_files.h"
#include "app/test_support/gui_harness.h"

namespace material_picture_test {

using material_gui::DropOn;
using material_gui::Finish;
using material_gui::Told;

// Holds two buttons with a material each, and a thumbnail and a main preview that share the
// material trial. The commands the pictures send are kept in told, for the tests to compare.
class MaterialControlsDialog final : public TDialog {
 public:
  static constexpr int kButton = 10601, kOther = 10602, kTrial = 10167, kMain = 10237;

  MaterialControlsDialog() : TDialog(nullptr, "MaterialControls") {
    first = VeinedMaterial(1);
    second = VeinedMaterial(0);
    // The new colour map and the name set this material apart from first, so a comparison after a
    // drop shows whether it was really copied.
    second.colourMap.Flush();
    second.colourMap.Add(VALCLR{0, CLR{20, 200, 20}});
    second.colourMap.Add(VALCLR{10000, CLR{20, 250, 20}});
    second.SetName("Green");
    trial = VeinedMaterial(3);
  }

  Texture first, second, trial;
  std::vector<Told> told;

  void EvCommand(int id, int code, QWidget* control) override {
    // Recorded before the base class handles the command, so told keeps the order of arrival.
    told.push_back({id, code});
    TDialog::EvCommand(id, code, control);
  }
  TImageTexture* Picture(int id) const { return gui::Find<TImageTexture>(*this, id); }

 protected:
  void SetupWindow() override {
    QWidget* w = Widget();
    w->setWindowTitle("Material controls");
    w->resize(490, 150);
    // The placeholders come first, because each picture takes the place of the control that
    // already has its id.
    auto place = [&](int id, const char* label, QRect at) { material_gui::Place(*this, w, id, label, at); };
    place(kButton, "Material", {10, 30, 100, 100});
    place(kOther, "Other", {130, 30, 100, 100});
    place(kTrial, "Trial 2", {250, 30, 100, 100});
    place(kMain, "Main preview", {370, 30, 100, 100});
    new TImageTexture(&first, kButton, "Object material", this);
    new TImageTexture(&second, kOther, "Other material", this);
    new TImageTexture(&trial, kTrial, nullptr, this, TImageTexture::kTrial);
    // Same material as the thumbnail: what the thumbnail renders is what this one paints.
    new TImageTexture(&trial, kMain, nullptr, this, TImageTexture::kMainPreview);
  }
};

// Renders a copy in one go, without the preview thread, and leaves the shown material as it was.
// The tests expect the blocks to add up to exactly these bytes.
std::vector<std::uint8_t> Reference(const Texture& shown) {
  Texture material = shown;
  EXPECT_TRUE(RenderMaterialPicture(material));
  return PictureBytes(material.preview);
}

std::vector<std::uint8_t> FileBytes(Texture material) {
  TDataStream stream;
  stream.CreateMemory();
  EXPECT_TRUE(WriteMaterialFile(material, stream, nullptr, 20));
  // The position after writing is the length of the data; it is read before TakeBlock takes the
  // memory from the stream.
  const std::int32_t size = stream.GetPosition();
  std::unique_ptr<MemoryBlock> block = stream.TakeBlock();
  BlockLock lock(*block);
  const auto* bytes = lock.As<const std::uint8_t>();
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

// The caller owns the result. QByteArray copies the bytes, so the vector may go away first.
QMimeData* MaterialData(const std::vector<std::uint8_t>& bytes) {
  auto* data = new QMimeData;
  data->setData(MimeType(KorFormat::Material),
                QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
  return data;
}

// Presses at (10, 10), moves to the given point with the button held and releases there. The
// distance between the two points decides whether the control sees a click or a drag.
void Press(QWidget* source, QPointF to) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), source->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(source, &press);
  QMouseEvent move(QEvent::MouseMove, to, source->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(source, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, source->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(source, &release);
}

TEST(MaterialPicture, AButtonRendersFromTheFirstTickThePlainOnesWhenAsked) {
  MaterialControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TImageTexture* button = dialog.Picture(MaterialControlsDialog::kButton);
  // The placeholder is 100 x 100 at (10, 30); the picture reaches 3 pixels further on each side,
  // which gives 10 - 3 = 7, 30 - 3 = 27 and 100 + 6 = 106.
  EXPECT_EQ(button->geometry(), QRect(7, 27, 106, 106));
  // At 199 ms nothing has started; the one millisecond after it brings the tick.
  gui::Clock().Advance(TImageTexture::kFirstRenderMs - 1);
  EXPECT_EQ(button->Preview().Thread(), nullptr);
  gui::Clock().Advance(1);
  ASSERT_NE(button->Preview().Thread(), nullptr);
  // A successful start kills the timer, so the button renders once and not every 200 ms.
  EXPECT_FALSE(TimerRunning(button->TimerHandle(), TImageTexture::kTimerPreview));
  Finish(*button);
  Finish(*dialog.Picture(MaterialControlsDialog::kOther));
  // The counter runs down from 100 as blocks are taken; 0 means that all rows are in.
  EXPECT_EQ(dialog.first.previewRows, 0);
  EXPECT_TRUE(PictureBytes(dialog.first.preview) == Reference(dialog.first));
  // These two had the same set-up tick, but it only ended their timers.
  EXPECT_EQ(dialog.Picture(MaterialControlsDialog::kTrial)->Preview().Thread(), nullptr);
  EXPECT_EQ(dialog.Picture(MaterialControlsDialog::kMain)->Preview().Thread(), nullptr);
  // The main preview never renders by itself; a thumbnail does when asked.
  TImageTexture* trial = dialog.Picture(MaterialControlsDialog::kTrial);
  dialog.Picture(MaterialControlsDialog::kMain)->StartPreview();
  EXPECT_EQ(dialog.Picture(MaterialControlsDialog::kMain)->Preview().Thread(), nullptr);
  trial->StartPreview();
  Finish(*trial);
  dialog.Picture(MaterialControlsDialog::kMain)->PaintPreview();
  EXPECT_TRUE(PictureBytes(dialog.trial.preview) == Reference(dialog.trial));
  // Rendering tells the dialog nothing; only clicks, drops and restores do.
  EXPECT_TRUE(dialog.told.empty());
  gui::Screenshot(dialog.Widget(), "material_controls");
}

// A change mid-render asks the old thread to stop; the new one starts at the
// first 100 ms poll after the old one ended. Thumbnails answer the poll too.
TEST(MaterialPicture, AChangeDuringARenderRestartsOnceTheOldThreadHasStopped) {
  for (const int id : {MaterialControlsDialog::kButton, MaterialControlsDialog::kTrial}) {
    SCOPED_TRACE(id);
    MaterialControlsDialog dialog;
    ASSERT_TRUE(dialog.Create());
    TImageTexture* picture = dialog.Picture(id);
    Texture& material = *picture->GetTexture();
    std::mutex lock;
    std::condition_variable change;
    bool reached = false, open = false;
    // Runs on the render thread and parks it at row 50. Rows are rendered from the bottom up in
    // blocks of ten, so this is the last row of the block 59 to 50, and four blocks are already
    // posted.
    picture->Preview().SetPixelProbe([&](int row, int column) {
      if (row != 50 || column != 0) return;
      std::unique_lock<std::mutex> hold(lock);
      reached = true;
      change.notify_all();
      // Waits on a flag and not on the bare notice, so an opening that came early is not missed.
      change.wait(hold, [&] { return open; });
    });
    if (id == MaterialControlsDialog::kButton) {
      gui::Clock().Advance(TImageTexture::kFirstRenderMs);
    } else {
      picture->StartPreview();
    }
    {
      std::unique_lock<std::mutex> hold(lock);
      change.wait(hold, [&] { return reached; });
    }
    gui::Pump();
    // The blocks down to row 60 have been handled; the one being held has not been posted.
    EXPECT_EQ(material.previewRows, 60);
    material.diffuse = 0.9f;
    // Back to the top, as after an edit: the next render must paint all 100 rows, and the old
    // thread's blocks no longer match the counter.
    material.previewRows = 100;
    picture->StartPreview();
    // The old thread is still parked, so StartPreview could only ask it to stop and set the poll.
    EXPECT_TRUE(TimerRunning(picture->TimerHandle(), TImageTexture::kTimerPreview));
    // Removed before the old thread is let go, so that the next one runs without the probe.
    picture->Preview().SetPixelProbe(nullptr);
    {
      std::lock_guard<std::mutex> hold(lock);
      open = true;
      change.notify_all();
    }
    Finish(*picture);
    // The old thread has ended and nothing it left behind was taken into the changed material.
    EXPECT_EQ(material.previewRows, 100);
    // One poll is enough: it finds the old thread gone, starts the new one and kills the timer.
    gui::Clock().Advance(TImageTexture::kStopPollMs);
    EXPECT_FALSE(TimerRunning(picture->TimerHandle(), TImageTexture::kTimerPreview));
    Finish(*picture);
    EXPECT_EQ(material.previewRows, 0);
    EXPECT_TRUE(PictureBytes(material.preview) == Reference(material));
  }
}

TEST(MaterialPicture, DropsTakeWholeMaterialsOnly) {
  MaterialControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TImageTexture* button = dialog.Picture(MaterialControlsDialog::kButton);
  const std::vector<std::uint8_t> bytes = FileBytes(dialog.second);
  // A whole copy, so that a change to any compared part of the material by a failed read shows up.
  const Texture before = dialog.first;
  // A truncated block, then foreign bytes: nothing changes, nothing is told.
  for (const std::size_t size : {bytes.size() / 2, bytes.size() - 1, std::size_t{6}}) {
    SCOPED_TRACE(size);
    std::unique_ptr<QMimeData> data(MaterialData({bytes.begin(), bytes.begin() + static_cast<long>(size)}));
    EXPECT_FALSE(DropOn(button, data.get()));
    EXPECT_TRUE(dialog.first == before);
    EXPECT_TRUE(dialog.told.empty());
  }
  std::unique_ptr<QMimeData> text(new QMimeData);
  text->setText("not a material");
  // Refused for its format: the data holds text and no material.
  EXPECT_FALSE(DropOn(button, text.get()));
  std::unique_ptr<QMimeData> whole(MaterialData(bytes));
  EXPECT_TRUE(DropOn(button, whole.get()));
  EXPECT_TRUE(dialog.first == dialog.second);
  // First the control's own change notice, then the general one without an id.
  EXPECT_EQ(dialog.told, (std::vector<Told>{{MaterialControlsDialog::kButton, 5}, {0, 0}}));
  Finish(*button);
  EXPECT_EQ(dialog.first.previewRows, 0);
}

TEST(MaterialPicture, ClicksDragsAndTheThumbnailsRestore) {
  MaterialControlsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TImageTexture* button = dialog.Picture(MaterialControlsDialog::kButton);
  TImageTexture* other = dialog.Picture(MaterialControlsDialog::kOther);
  // A press and release in place is a click.
  Press(button, QPointF(11, 10));
  // One pixel of movement stays below the drag distance, so the release still reports a click with
  // code 0.
  EXPECT_EQ(dialog.told, (std::vector<Told>{{MaterialControlsDialog::kButton, 0}}));
  dialog.told.clear();
  // A move past the drag distance drags the material to the other control.
  TDragDrop::SetDragRunner([other](QMimeData* data, QWidget*) {
    // Drops the data straight on the other control, so no real drag loop has to run.
    return DropOn(other, data) ? Qt::CopyAction : Qt::IgnoreAction;
  });
  // Twice the drag distance is over the limit whatever the platform's setting.
  Press(button, QPointF(10 + 2 * QApplication::startDragDistance(), 10));
  // The runner is static and holds a pointer into this dialog, so it must not stay set for later
  // tests.
  TDragDrop::SetDragRunner(nullptr);
  EXPECT_TRUE(dialog.second == dialog.first);
  // Only the receiver reports. The source sends no click, although its button was released after
  // the drag.
  EXPECT_EQ(dialog.told, (std::vector<Told>{{MaterialControlsDialog::kOther, 5}, {0, 0}}));
  dialog.told.clear();
  // Restore: the thumbnail asks by its id; the main preview and a button do not.
  EXPECT_TRUE(dialog.Picture(MaterialControlsDialog::kTrial)->SendCommand(TImageTexture::kCmRestoreVersion));
  EXPECT_TRUE(dialog.Picture(MaterialControlsDialog::kMain)->SendCommand(TImageTexture::kCmRestoreVersion));
  EXPECT_EQ(dialog.told, (std::vector<Told>{{MaterialControlsDialog::kTrial, 5}}));
  EXPECT_EQ(button->MakePopupMenu(), nullptr);
  EXPECT_NE(dialog.Picture(MaterialControlsDialog::kTrial)->MakePopupMenu(), nullptr);
  Finish(*button);
  Finish(*other);
}

}  // namespace material_picture_test
