// The objects clipboard between programs, on the xcb platform under a
// private X server: xclip reads what Copy offers while our event loop
// serves it, and a list xclip offers pastes as its objects.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/platform/clipboard.h"
#include "app/scenewindow/edit_commands.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/test_support/private_x_server.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

constexpr const char* kXclip = "/usr/bin/xclip";

// Runs the event loop until done holds, or a minute passes (a guard only:
// xclip answers at once).
bool ServeUntil(const std::function<bool()>& done) {
  // The loop has to run while waiting, because X11 asks the selection's owner for the data by an
  // event. The condition is polled every 10 ms and may be called many times, so it must be
  // repeatable.
  QEventLoop loop;
  QTimer poll, guard;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  poll.start(10);
  guard.start(60000);
  // A condition that already holds starts no loop. The last call decides the result, so an expired
  // guard gives false unless the condition has come true by then.
  if (!done()) loop.exec();
  return done();
}

// Goes both ways through the real clipboard: first xclip prints the list this process offers, then
// xclip owns the selection and this process pastes from it.
TEST(ClipboardOnX11, XclipReadsWhatCopyOffersAndOffersWhatPastes) {
  ASSERT_TRUE(ToolPresent(kXclip)) << "the setup script installs xclip";
  SetSceneWindowHost(nullptr);
  TKorChild window;
  window.Scene.materials->Add(new Texture);
  auto* granite = new Texture;
  granite->scale = 3;
  window.Scene.materials->Add(granite);
  auto* ball = new Sph(1);
  ball->MoveTo(10, 20, 30, nullptr);
  auto* box = new TCube(0);
  ASSERT_TRUE(window.AddObject(ball, -1, -1));
  ASSERT_TRUE(window.AddObject(box, -1, -1));
  window.SetObjectSelected(ball, true);
  window.SetObjectSelected(box, true);
  // The reference for xclip's output, taken while the selection is the same one that command 5001
  // copies.
  const std::vector<std::uint8_t> expected = CopySelectionBytes(window);
  ASSERT_FALSE(expected.empty());
  window.SendCommand(5001);
  EXPECT_TRUE(ClipboardHeld(KorFormat::ObjectsList));

  QProcess out;
  out.start(kXclip, {"-selection", "clipboard", "-t", MimeType(KorFormat::ObjectsList), "-o"});
  // Waiting with waitForFinished would block the event loop that has to answer xclip, and xclip
  // would go on waiting for the data.
  ASSERT_TRUE(ServeUntil([&] { return out.state() == QProcess::NotRunning; }));
  EXPECT_EQ(out.exitCode(), 0) << out.readAllStandardError().toStdString();
  const QByteArray printed = out.readAllStandardOutput();
  EXPECT_EQ(std::vector<std::uint8_t>(printed.begin(), printed.end()), expected);

  // Another program's list: two spheres of a material of its own.
  TKorChild other;
  auto* clay = new Texture;
  clay->scale = 7;
  other.Scene.materials->Add(clay);
  // The two centres differ in sign, so the checks after the paste can tell the order of the
  // objects.
  for (float x : {-5.0f, 5.0f}) {
    auto* s = new Sph(0);
    s->MoveTo(x, 0, 0, nullptr);
    ASSERT_TRUE(other.AddObject(s, -1, -1));
    other.SetObjectSelected(s, true);
  }
  const std::vector<std::uint8_t> offered = CopySelectionBytes(other);
  TempFolder folder;
  const std::string file = folder.File("list.bin");
  ASSERT_TRUE(WriteFileBytes(file, offered));
  QProcess in;
  // With -quiet xclip stays in the foreground, so this QProcess remains the selection's owner
  // until it is killed below.
  in.start(kXclip, {"-quiet", "-selection", "clipboard", "-t", MimeType(KorFormat::ObjectsList), "-i", file.c_str()});
  ASSERT_TRUE(in.waitForStarted());
  // Ours no more: the flag follows the change of owner.
  ASSERT_TRUE(ServeUntil([&] {
    // A started process need not own the selection yet, so the read is repeated until a block of
    // the offered size arrives. Only the size is compared here; the paste below checks the
    // content.
    const std::unique_ptr<MemoryBlock> block = ReadClipboard(KorFormat::ObjectsList);
    return block && block->Size() == offered.size();
  }));
  EXPECT_TRUE(ClipboardHeld(KorFormat::ObjectsList));
  // Counted before the paste, this is also the index the one added material gets, which both
  // pasted spheres must carry.
  const int materials = window.Scene.materials->GetItemsInContainer();
  window.SendCommand(5002);
  ASSERT_EQ(window.Scene.objects->GetItemsInContainer(), 4);
  ASSERT_EQ(window.SelectedObjects->GetItemsInContainer(), 2);
  EXPECT_EQ(window.Scene.materials->GetItemsInContainer(), materials + 1);
  for (int i = 0; i < 2; ++i) {
    BasicObject* pasted = window.SelectedObjects->At(i);
    // The ball and the box hold places 0 and 1, so the pasted objects follow at 2 and 3.
    EXPECT_EQ(pasted, window.Scene.objects->At(2 + i));
    EXPECT_EQ(pasted->type, BasicObject::TypeSphere);
    EXPECT_NEAR(pasted->GetCenter().x, i == 0 ? -5.0 : 5.0, 1e-4);
    EXPECT_EQ(static_cast<TObject3D*>(pasted)->material, materials);
  }
  in.kill();
  in.waitForFinished();
  window.Scene.modified = other.Scene.modified = 0;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  PrivateXServer server;
  // Without a server the run ends with a failure code before any test starts.
  if (server.Display().empty()) {
    std::fprintf(stderr, "Xvfb did not start (the setup script installs xvfb)\n");
    return 1;
  }
  // Both variables are set before QApplication is constructed, since it chooses its platform and
  // connects to the display there. The final 1 overwrites values inherited from the caller's
  // environment.
  setenv("DISPLAY", server.Display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int code = 0;
  {
    // The application ends with this block, while the server it is connected to still runs.
    QApplication application(argc, argv);
    code = RUN_ALL_TESTS();
  }
  return code;
}
