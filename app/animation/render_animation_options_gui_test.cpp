/*
 * Drives the real dialog through simulated clicks and typing and checks what it leaves behind.
 * Each test prepares the scene, opens the dialog modally through Run, inspects controls from
 * inside the callback, and then looks at the end code, the scene, the environment and the
 * animation callbacks. The fixture's scene lasts 4 s at 15 frames per second, so a complete render
 * ends at frame 60. Environment, callbacks and files on disk outlive a single dialog, which is why
 * rows of a table reset or clear what the previous row could have left.
 */
#include "app/animation/render_animation_options.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/platform/help.h"
#include "app/platform/program_folder.h"
#include "app/platform/render_quality.h"
#include "app/platform/ui_context.h"
#include "app/render/animation_output.h"
#include "app/scenewindow/kor_child.h"
#include "app/test_support/comma_locale.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "travo/avi_options.h"

namespace {

using Dialog = TRenderAnimationOptions;
namespace fs = std::filesystem;

// Gives the content of an edit or the caption of a button, and an empty string for any other kind
// of widget.
std::string TextOf(const TWindow& dialog, int id) {
  QWidget* control = gui::Find(dialog, id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text().toStdString();
  return {};
}

// The id must belong to a button, since the result of the lookup is used without a check.
bool IsChecked(const TWindow& dialog, int id) { return gui::Find<QAbstractButton>(dialog, id)->isChecked(); }

void Retype(const TWindow& dialog, int id, const std::string& text) {
  // Paths hold keys the key simulator lacks: all but the last character
  // go in at once, the last one is typed.
  auto* edit = gui::Find<QLineEdit>(dialog, id);
  // The text must not be empty, as the last character is split off. The dialog also sees the
  // intermediate value: typing 30 first passes through 3, and a single digit first passes through
  // an empty field.
  edit->setText(QString::fromStdString(text.substr(0, text.size() - 1)));
  // Moves the cursor to the end without selecting, so the typed character is appended instead of
  // replacing the text.
  edit->end(false);
  gui::Type(edit, text.substr(text.size() - 1));
}

// Makes any missing parent folders and replaces an existing file. The content does not matter, as
// these tests depend only on the file being there.
void Touch(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "x";
}

// A scene window whose camera is keyed up to lengthSeconds.
class AnimationOptions : public ::testing::Test {
 protected:
  // The snapshot is taken after window_ is constructed, since members are initialized in the order
  // of their declaration.
  AnimationOptions() : saved_(EngineEnvironment()) {
    auto* camera = new TCamera(nullptr);
    // Keys at 0 and 4 give the animation its length of 4 s, the source of the 60 expected as last
    // frame.
    camera->SetAnimPropertyAtTime(nullptr, TCamera::PropertyFocal, 0, true);
    camera->SetAnimPropertyAtTime(nullptr, TCamera::PropertyFocal, 4, true);
    window_.Scene.objects->Add(camera);
    window_.Scene.frameRate = 15;
    TEnvironment& env = EngineEnvironment();
    // A known size without full screen, so that the 640 row is the one checked when the dialog
    // opens at 4:3.
    env.FullScreen = 0, env.OutputWidth = 640, env.OutputHeight = 480;
    // The quality in force outside render dialogs, as they leave it.
    ApplyRenderQuality(false);
    // Bare names are stored in this folder, and the output can be created only if it exists.
    fs::create_directories(ProgramFolder() + "/Animations");
  }
  // The callbacks, the environment and the AVI options are global, so they are put back for
  // whichever test runs next.
  ~AnimationOptions() override {
    ClearAnimationCallbacks();
    EngineEnvironment() = saved_;
    InitAVIOptions();
  }

  // Opens the dialog, lets drive act on it and answers its end code.
  int Run(const std::function<void(Dialog&)>& drive) {
    Dialog dialog(window_);
    dialog_ = &dialog;
    // Registered before Execute, which returns only when the dialog has ended. The callback must
    // therefore end the dialog itself with OK, Cancel or Resume.
    gui::OnNextModal([&](QWidget*) { drive(dialog); });
    const int code = dialog.Execute();
    // Read here because the dialog is gone once Run returns.
    first_ = dialog.FirstFrame(), last_ = dialog.LastFrame();
    dialog_ = nullptr;
    return code;
  }

  TKorChild window_;
  TEnvironment saved_;
  Dialog* dialog_ = nullptr;
  // Starting at -1 tells frames that were never read from a genuine frame 0.
  int first_ = -1, last_ = -1;
};

TEST_F(AnimationOptions, TheRateOnOpeningChoosesItsRadio) {
  struct Case {
    float rate;
    int radio;
    const char* other;
  };
  // The fourth radio takes every rate outside the three presets. 29.97 has no exact float value,
  // so six decimals show 29.969999.
  const Case cases[] = {{5, 137, "5.000000"}, {15, 138, "15.000000"}, {24, 139, "24.000000"}, {25, 140, "25.000000"},
                        {29.97f, 140, "29.969999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    window_.Scene.frameRate = c.rate;
    EXPECT_EQ(Run([&](Dialog& d) {
                EXPECT_EQ(d.Widget()->windowTitle().toStdString(), "Animation Render Options");
                // Checks all four radios, so a second one left checked would fail as well.
                for (int id : Dialog::kRateIds) EXPECT_EQ(IsChecked(d, id), id == c.radio) << id;
                EXPECT_EQ(TextOf(d, Dialog::kIdOtherRate), c.other);
                EXPECT_EQ(gui::Find(d, Dialog::kIdOtherRate)->isEnabled(), c.radio == 140);
                gui::Click(gui::Find(d, kIdCancel));
              }),
              kIdCancel);
  }
}

// The rows cover both sides of the 4:3 limit. At 16:9 the widths stay and 1600 gives a height of
// 900; at 2:3 the heights stay and 240 gives a width of 160.
TEST_F(AnimationOptions, SizeCaptionsFollowTheSceneRatioAndOkStoresTheChosenSize) {
  struct Case {
    const char* name;
    int aspect;  // the scene's aspect preset
    const char* captions[5];
    int click;
    int width, height;
  };
  const Case cases[] = {
      {"4:3", 0, {"320x240", "640x480", "800x600", "1024x768", "1600x1200"}, 10018, 800, 600},
      {"16:9", 8, {"320x180", "640x360", "800x450", "1024x576", "1600x900"}, 10015, 640, 360},
      {"2:3 portrait", 3, {"160x240", "320x480", "400x600", "512x768", "800x1200"}, 10015, 320, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.Scene.aspectPreset = c.aspect;
    // OK needs a path whose output can be set up, and a picture sequence serves for every ratio.
    std::snprintf(window_.Scene.animationPath, TPaysage::kPathSize, "%s", (ProgramFolder() + "/Animations/s.bmp").c_str());
    EXPECT_EQ(Run([&](Dialog& d) {
                // The captions are read before the click, so they reflect the scene's ratio and
                // not the size chosen afterwards.
                for (int i = 0; i < 5; ++i) EXPECT_EQ(TextOf(d, Dialog::kSizeIds[i]), c.captions[i]);
                if (c.name == std::string("16:9")) gui::Screenshot(d.Widget(), "render_animation_options");
                gui::Click(gui::Find(d, c.click));
                gui::Click(gui::Find(d, kIdOk));
              }),
              kIdOk);
    const TEnvironment& env = EngineEnvironment();
    EXPECT_EQ(env.OutputWidth, c.width);
    EXPECT_EQ(env.OutputHeight, c.height);
    // The render area holds inclusive edges, hence one less than the size.
    EXPECT_EQ(env.RenderAreaRight, c.width - 1);
    EXPECT_EQ(env.RenderAreaTop, c.height - 1);
    // OK has installed the callbacks of a picture sequence; clearing them lets the next row start
    // without any.
    ClearAnimationCallbacks();
  }
}

TEST_F(AnimationOptions, OkGivesTheFramesAndPreparesTheOutputItsNameChooses) {
  const std::string folder = ProgramFolder() + "/Animations/";
  struct Case {
    const char* name;
    std::string typed;
    std::string stored;
    bool sequence;
    const char* startTime;  // typed when a sequence, or null
    const char* endFrame;   // typed when a sequence, or null
    int first, last;
  };
  // Expected frames are times multiplied by 15: the whole 4 s end at 60 and a start at 1 s is
  // frame 15. In the late row the start at 2 s is frame 30, so the typed end of 3 is raised to 30.
  const Case cases[] = {
      {"whole animation into an AVI", "flight.avi", folder + "flight.avi", false, nullptr, nullptr, 0, 60},
      {"the case of the name stays", "Flight.AVI", folder + "Flight.AVI", false, nullptr, nullptr, 0, 60},
      {"a sequence of pictures", "frames.bmp", folder + "frames.bmp", true, "1", "30", 15, 30},
      {"a sequence ends no earlier than it starts", "late.bmp", folder + "late.bmp", true, "2", "3", 30, 30},
      {"an absolute path as typed", gui::Home() + "/out.bmp", gui::Home() + "/out.bmp", false, nullptr,
       nullptr, 0, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.Scene.animationFlag = 0;
    // Start and end are zeroed so that a sequence row does not pass its range on to the next.
    window_.Scene.animationReserved = 0, window_.Scene.sequenceEndTime = 0;
    // Plants a state file as if an earlier render had been interrupted, so that the check for its
    // removal has something to prove.
    Touch(MakeResumeFileName(c.stored));
    EXPECT_EQ(Run([&](Dialog& d) {
                Retype(d, Dialog::kIdPath, c.typed);
                if (c.sequence) {
                  // The sequence radio comes first because the four range fields are disabled
                  // until it is checked.
                  gui::Click(gui::Find(d, Dialog::kIdSequence));
                  EXPECT_TRUE(gui::Find(d, Dialog::kIdStartTime)->isEnabled());
                  Retype(d, Dialog::kIdStartTime, c.startTime);
                  // The start frame has to follow while the time is being typed, before OK is
                  // pressed.
                  EXPECT_EQ(TextOf(d, Dialog::kIdStartFrame), std::to_string(c.first));
                  Retype(d, Dialog::kIdEndFrame, c.endFrame);
                } else {
                  EXPECT_FALSE(gui::Find(d, Dialog::kIdStartTime)->isEnabled());
                }
                gui::Click(gui::Find(d, kIdOk));
              }),
              kIdOk);
    EXPECT_EQ(std::string(window_.Scene.animationPath), c.stored);
    EXPECT_EQ(window_.Scene.animationFlag, c.sequence ? 1 : 0);
    EXPECT_EQ(first_, c.first);
    EXPECT_EQ(last_, c.last);
    EXPECT_NE(AnimationFrameCallback, nullptr);
    EXPECT_NE(AnimationEndCallback, nullptr);
    EXPECT_FALSE(fs::exists(MakeResumeFileName(c.stored))) << "a fresh render drops the old state";
    ClearAnimationCallbacks();
  }
}

// The two rows fail at different points: one when the AVI is created in a folder that does not
// exist, the other before any setup because no extension says what to create.
TEST_F(AnimationOptions, AnOutputThatCannotBeSetUpIsReportedAndTheDialogStays) {
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"an AVI in a missing folder", gui::Home() + "/missing/folder/out.avi"},
      {"a name without extension", gui::Home() + "/noextension"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.Scene.frameRate = 15;
    const TEnvironment before = EngineEnvironment();
    // The answer must be queued before the dialog runs, as the message box opens in the middle of
    // the click on OK.
    gui::Answers().ExpectBox(kIdOk);
    EXPECT_EQ(Run([&](Dialog& d) {
                Retype(d, Dialog::kIdPath, c.path);
                gui::Click(gui::Find(d, kIdOk));
                EXPECT_TRUE(d.Widget()->isVisible()) << "still open";
                EXPECT_EQ(AnimationFrameCallback, nullptr);
                // The failed OK has left the dialog running, so Cancel is needed to end it.
                gui::Click(gui::Find(d, kIdCancel));
              }),
              kIdCancel);
    ASSERT_FALSE(gui::Answers().Boxes().empty());
    EXPECT_EQ(gui::Answers().Boxes().back().text, "Unable to create file " + c.path + ".");
    EXPECT_EQ(AnimationFrameCallback, nullptr);
    EXPECT_EQ(window_.Scene.frameRate, 15) << "Cancel puts the rate back";
    // Covers both ways back: the failed OK restores its own copy and Cancel the one taken on
    // opening.
    EXPECT_EQ(EngineEnvironment(), before);
  }
}

TEST_F(AnimationOptions, AnExistingOutputIsOverwrittenOnlyAfterOk) {
  const std::string path = ProgramFolder() + "/Animations/kept.avi";
  // Declining runs first. In both rounds the dialog's end code equals the answer: after a refusal
  // the dialog stays open and its own Cancel ends it, after consent OK does.
  for (int answer : {kIdCancel, kIdOk}) {
    SCOPED_TRACE(answer);
    Touch(path);
    gui::Answers().ExpectBox(answer);
    const int code = Run([&](Dialog& d) {
      Retype(d, Dialog::kIdPath, "kept.avi");
      gui::Click(gui::Find(d, kIdOk));
      if (answer == kIdCancel) {
        EXPECT_TRUE(d.Widget()->isVisible());
        gui::Click(gui::Find(d, kIdCancel));
      }
    });
    EXPECT_EQ(code, answer);
    EXPECT_EQ(gui::Answers().Boxes().back().text, "File " + path + " already exists. Overwrite?");
    // The output may be set up only after consent; a refusal has to leave the callbacks empty.
    EXPECT_EQ(AnimationFrameCallback != nullptr, answer == kIdOk);
    ClearAnimationCallbacks();
  }
}

TEST_F(AnimationOptions, ResumeIsOfferedWhenStateAndOutputBothExist) {
  const std::string folder = ProgramFolder() + "/Animations/";
  struct Case {
    const char* name;
    const char* typed;
    bool state;
    const char* output;  // file made beside it, or null
    bool enabled;
  };
  // Each row has its own base name, so files made for one row cannot count for another. The r4 row
  // shows that a picture with the plain name is not taken for a frame, which carries a numbered
  // suffix as in r2.
  const Case cases[] = {
      {"state and AVI", "r1.avi", true, "r1.avi", true},
      {"state and a frame", "r2.bmp", true, "r2_0000-03.bmp", true},
      {"state without output", "r3.avi", true, nullptr, false},
      {"state and a picture not a frame", "r4.bmp", true, "r4.bmp", false},
      {"output without state", "r5.avi", false, "r5.avi", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + c.typed;
    if (c.state) Touch(MakeResumeFileName(path));
    if (c.output) Touch(folder + c.output);
    window_.Scene.animationFlag = 0;
    const int code = Run([&](Dialog& d) {
      // Typing alone has to update the button; nothing else is clicked before its state is
      // checked.
      Retype(d, Dialog::kIdPath, c.typed);
      EXPECT_EQ(std::string(window_.Scene.animationPath), path) << "typing sets the path at once";
      EXPECT_EQ(gui::Find(d, Dialog::kIdResume)->isEnabled(), c.enabled);
      gui::Click(gui::Find(d, c.enabled ? Dialog::kIdResume : kIdCancel));
    });
    EXPECT_EQ(code, c.enabled ? Dialog::kIdResume : kIdCancel);
    if (c.enabled) {
      // This is where Resume differs from OK: the state file has to survive, and no callbacks are
      // installed.
      EXPECT_TRUE(fs::exists(MakeResumeFileName(path))) << "the driver resumes from it";
      EXPECT_EQ(AnimationFrameCallback, nullptr) << "the driver sets the output up again";
      EXPECT_EQ(last_, 60);
    }
  }
}

// AVI names open the compression dialog whatever their case, a picture name opens the quality
// options, and a name without an extension opens nothing.
TEST_F(AnimationOptions, OptionsOpensTheDialogOfTheExtension) {
  struct Case {
    const char* typed;
    const char* title;  // of the options dialog, or null for none
  };
  const Case cases[] = {{"o.avi", "AVI compression"}, {"o.AVI", "AVI compression"}, {"o.jpg", "Picture quality options"},
                        {"o", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string shown;
    Run([&](Dialog& d) {
      Retype(d, Dialog::kIdPath, c.typed);
      // The options dialog opens inside the click below, so its handler is registered first. For
      // the row without a title none is registered and shown stays empty.
      if (c.title)
        gui::OnNextModal([&](QWidget* modal) {
          shown = modal->windowTitle().toStdString();
          gui::Click(modal->findChild<QWidget*>(QString::number(kIdCancel)));
        });
      gui::Click(gui::Find(d, Dialog::kIdOptions));
      EXPECT_EQ(TextOf(d, Dialog::kIdPath), c.typed) << "the name keeps its case";
      gui::Click(gui::Find(d, kIdCancel));
    });
    EXPECT_EQ(shown, c.title ? c.title : "");
  }
}

// The cancelled choice has to leave the earlier name in the field; the accepted one replaces it,
// including the space in the name.
TEST_F(AnimationOptions, BrowseTakesAChosenNameAndACancelledChoiceLeavesThePath) {
  const std::string chosen = gui::Home() + "/Chosen/Take Two.avi";
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    std::snprintf(window_.Scene.animationPath, TPaysage::kPathSize, "%s", "/tmp/first.bmp");
    if (accept)
      gui::Answers().ExpectFile(chosen);
    else
      gui::Answers().ExpectFile(std::nullopt);
    // Taken while the dialog is open, because the Cancel that follows puts the old path back into
    // the scene.
    std::string shown;
    Run([&](Dialog& d) {
      gui::Click(gui::Find(d, Dialog::kIdBrowse));
      shown = TextOf(d, Dialog::kIdPath);
      gui::Click(gui::Find(d, kIdCancel));
    });
    EXPECT_EQ(shown, accept ? "Take Two.avi" : "first.bmp");
  }
}

TEST_F(AnimationOptions, EditOpensTheRenderOptionsAndShowsTheSizeTheyChose) {
  std::string shown;
  Run([&](Dialog& d) {
    gui::OnNextModal([&](QWidget* modal) {
      shown = modal->windowTitle().toStdString();
      // Changes the size behind the inner dialog's back. Its Cancel has to undo that, so the outer
      // dialog shows 640 again and checks the matching radio.
      EngineEnvironment().OutputWidth = 1024, EngineEnvironment().OutputHeight = 768;
      gui::Click(modal->findChild<QWidget*>(QString::number(kIdCancel)));
    });
    gui::Click(gui::Find(d, Dialog::kIdEdit));
    EXPECT_EQ(TextOf(d, Dialog::kIdWidth), "640") << "that dialog's Cancel put its size back";
    EXPECT_TRUE(IsChecked(d, 10015));
    gui::Click(gui::Find(d, kIdCancel));
  });
  EXPECT_EQ(shown, "Render options");
}

// Covers both directions under a locale whose decimal sign is a comma: writing 12.5 and 0.5 into
// fields, and reading a typed 2.5.
TEST_F(AnimationOptions, NumbersKeepThePointUnderACommaLocale) {
  CommaLocale comma;
  ASSERT_TRUE(comma.Ok()) << "setup.sh generates de_DE.UTF-8";
  window_.Scene.frameRate = 12.5f;
  window_.Scene.animationReserved = 0.5f, window_.Scene.animationFlag = 1;
  EXPECT_EQ(Run([&](Dialog& d) {
              EXPECT_EQ(TextOf(d, Dialog::kIdOtherRate), "12.500000");
              EXPECT_EQ(TextOf(d, Dialog::kIdStartTime), "0.50s");
              Retype(d, Dialog::kIdOtherRate, "2.5");
              // 4 s at 2.5 frames per second are 10 frames. Reading that stopped at the point
              // would take the rate as 2 and show 8.
              EXPECT_EQ(TextOf(d, Dialog::kIdEndFrame), "10");
              gui::Click(gui::Find(d, kIdCancel));
            }),
            kIdCancel);
}

TEST_F(AnimationOptions, HelpOpensTheAnimationBookAndCancelPutsAllBack) {
  const std::string page = HelpPagePath(ProgramFolder(), 10003, HelpBook::Animation);
  Touch(page);
  // Start and end differ from the defaults, so fields that ignored the scene would show up at
  // once.
  window_.Scene.animationReserved = 1, window_.Scene.sequenceEndTime = 3, window_.Scene.animationFlag = 0;
  std::snprintf(window_.Scene.animationPath, TPaysage::kPathSize, "%s", "/tmp/keep.avi");
  const TEnvironment before = EngineEnvironment();
  // The list of opened pages is shared between tests, so the check is for one more entry than
  // before.
  const std::size_t pages = gui::HelpPagesOpened().size();
  EXPECT_EQ(Run([&](Dialog& d) {
              EXPECT_EQ(TextOf(d, Dialog::kIdPath), "keep.avi");
              EXPECT_EQ(TextOf(d, Dialog::kIdStartTime), "1.00s");
              EXPECT_EQ(TextOf(d, Dialog::kIdEndTime), "3.00s");
              EXPECT_EQ(TextOf(d, Dialog::kIdEndFrame), "45");
              gui::Click(gui::Find(d, TDialogKor::kIdHelp));
              gui::Click(gui::Find(d, Dialog::kIdSequence));
              gui::Click(gui::Find(d, Dialog::kRateIds[2]));
              // The end stays at 3 s while the rate goes from 15 to 24, so the frame moves from 45
              // to 72.
              EXPECT_EQ(TextOf(d, Dialog::kIdEndFrame), "72");
              // Preset, size and path are changed as well, so Cancel has something to undo in both
              // the environment and the scene.
              gui::Click(gui::Find(d, Dialog::kPresetIds[4]));
              gui::Click(gui::Find(d, 10010));
              Retype(d, Dialog::kIdPath, "other.bmp");
              gui::Click(gui::Find(d, kIdCancel));
            }),
            kIdCancel);
  ASSERT_EQ(gui::HelpPagesOpened().size(), pages + 1);
  EXPECT_EQ(gui::HelpPagesOpened()[pages], page);
  // Compares the whole environment, which also covers RenderIntoMainView, cleared when the dialog
  // was constructed.
  EXPECT_EQ(EngineEnvironment(), before);
  EXPECT_EQ(window_.Scene.frameRate, 15);
  EXPECT_EQ(window_.Scene.animationFlag, 0);
  EXPECT_EQ(std::string(window_.Scene.animationPath), "/tmp/keep.avi");
}

}  // namespace
