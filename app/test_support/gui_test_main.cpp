// The main of the GUI test binary: offscreen Qt forced, one QApplication, a
// fresh home, the Qt platform, the test clock, a strict answerer per test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/platform/qt_platform.h"
#include "app/test_support/gui_harness.h"

namespace gui::detail {
std::unique_ptr<ScriptedAnswerer>& CurrentAnswers();
std::vector<std::string>& OpenedPages();
int& BeepCount();
std::string& HomeFolder();
TestClock*& RunClock();
}  // namespace gui::detail

namespace {

// Each test gets its own strict answerer; what it left unused fails it.
class PerTest final : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    gui::detail::OpenedPages().clear();
    gui::detail::BeepCount() = 0;
    gui::detail::CurrentAnswers() = std::make_unique<ScriptedAnswerer>();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    gui::detail::CurrentAnswers().reset();
    gui::Pump();
    // A test that quit the application without a loop running (the
    // program's Exit) leaves Qt's quit request set, which would end the next
    // test's modal loops at once; a loop of our own takes it.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    QCoreApplication::exec();
  }
};

std::string MakeHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kor_gui_XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  for (const char* sub : {"data", "config", "cache", "runtime"})
    std::filesystem::create_directory(std::filesystem::path(pattern) / sub);
  std::filesystem::permissions(std::filesystem::path(pattern) / "runtime", std::filesystem::perms::owner_all);
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  // Forced, whatever the environment says: no test may reach a real display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string home = MakeHome();
  if (home.empty()) return 2;
  gui::detail::HomeFolder() = home;
  setenv("KOR2_HOME", home.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);

  testing::InitGoogleTest(&argc, argv);
  int result;
  {
    QApplication application(argc, argv);
    InstallQtPlatform();
    SetBeepHook([] { ++gui::detail::BeepCount(); });
    SetHelpOpener([](const std::string& path) {
      gui::detail::OpenedPages().push_back(path);
      return true;
    });
    TestClock clock;
    gui::detail::RunClock() = &clock;
    testing::UnitTest::GetInstance()->listeners().Append(new PerTest);
    result = RUN_ALL_TESTS();
    gui::detail::RunClock() = nullptr;
    SetHelpOpener(nullptr);
    UninstallQtPlatform();
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}
