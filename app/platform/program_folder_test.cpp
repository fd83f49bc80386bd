/*
 * Checks how ProgramFolder chooses its folder, by setting HOME, XDG_DATA_HOME and KOR2_HOME and
 * comparing the returned path. ScopedVariable puts the environment back at the end of each scope,
 * so no case sees the values of another. The last test clears all three variables, which leaves
 * the account's entry in the password database as the source.
 */
#include "app/platform/program_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears a variable for the scope, putting the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied at once, because the setenv or unsetenv below may invalidate what getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    // An unset variable and an empty one differ: old_ holds an empty string for the latter, which
    // is then set again and not removed.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ProgramFolder, OwnVariableThenDataHomeThenHome) {
  struct Case {
    const char* home;
    const char* data;
    const char* own;
    std::string expected;
  };
  const Case cases[] = {
      {"/home/u", nullptr, "/tmp/kor", "/tmp/kor"},
      {"/home/u", "/data", "/tmp/kor/", "/tmp/kor"},
      {"/home/u", "/data", "", "/data/korvandelmir"},
      {"/home/u", "/data/", nullptr, "/data/korvandelmir"},
      {"/home/u", nullptr, nullptr, "/home/u/.local/share/korvandelmir"},
      {"/home/u", "", nullptr, "/home/u/.local/share/korvandelmir"},
      {"/home/u", "relative/data", nullptr, "/home/u/.local/share/korvandelmir"},
      {"/home/u/", nullptr, nullptr, "/home/u/.local/share/korvandelmir"},
      {"/", nullptr, nullptr, "/.local/share/korvandelmir"},
      {"/home/u", nullptr, "/", "/"},
  };
  for (const Case& c : cases) {
    // A null clears the variable, so nothing from the surrounding environment can decide a case.
    ScopedVariable home("HOME", c.home), data("XDG_DATA_HOME", c.data), own("KOR2_HOME", c.own);
    EXPECT_EQ(ProgramFolder(), c.expected) << (c.own ? c.own : "-") << " " << (c.data ? c.data : "-");
  }
}

TEST(ProgramFolder, WithoutHomeTheAccountsFolder) {
  ScopedVariable home("HOME", nullptr), data("XDG_DATA_HOME", nullptr), own("KOR2_HOME", nullptr);
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  std::string expected = account->pw_dir;
  while (!expected.empty() && expected.back() == '/') expected.pop_back();
  EXPECT_EQ(ProgramFolder(), expected + "/.local/share/korvandelmir");
}

}  // namespace
