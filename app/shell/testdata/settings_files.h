#pragma once
// For GUI tests of the program: the settings file of the program folder,
// written before a run and read after one.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "app/scene/save_file.h"
#include "app/shell/counters_file.h"
#include "app/shell/settings_file.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"

// The program's Object toolbar has fifteen gadgets: what field 20 is read for.
inline constexpr int kObjectToolbarGadgets = 15;

// What the last run wrote, read whole.
inline SettingsRecord WrittenSettings() {
  SettingsRecord r;
  r.environment = EngineEnvironment();
  const int file = open(gui::HomeFile("Environment/kor2.env").c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(file, 0);
  EXPECT_EQ(ReadSettings(file, r, ProgramSettingsCodecs(), kObjectToolbarGadgets), kLastField);
  close(file);
  return r;
}

inline void WriteSettingsFile(const SettingsRecord& r) {
  std::filesystem::create_directories(gui::HomeFile("Environment"));
  ASSERT_EQ(SaveFile(gui::HomeFile("Environment/kor2.env"),
                     [&r](TDataStream&, int file) { return WriteSettings(file, r, ProgramSettingsCodecs()); }),
            SaveResult::kSaved);
}

// No settings, no backup scene, and counters that offer no tutorial.
inline void FreshSettingsFiles() {
  for (const char* name : {"Environment/kor2.env", "Environment/Ravu.env", "$backup$.kor"}) {
    std::error_code error;
    std::filesystem::remove(gui::HomeFile(name), error);
  }
  std::filesystem::create_directories(gui::HomeFile("Environment"));
  ASSERT_TRUE(WriteCounters(gui::HomeFile("Environment/Ravu.env"), {0, 0, 3}));
}
