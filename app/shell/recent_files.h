#pragma once
// The recent-files list of the File menu: four paths, newest first, kept in
// the "[Recent Files]" section of kor2.ini as File1 (newest) to File4, the
// path's bytes with "/" separators. The file is replaced whole (a temporary
// file renamed), and the other sections of it stay as they were. A damaged
// file is read as far as it is sound; an empty entry, one longer than 259
// characters or holding control characters is dropped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TRecentFiles {
 public:
  static constexpr int kMaxEntries = 4;
  // The entries' commands, kFirstCommand for the newest; no other command uses them.
  static constexpr int kFirstCommand = 24401;
  static constexpr std::size_t kMaxLength = 259;

  explicit TRecentFiles(std::string iniPath);

  const std::string& IniPath() const { return iniPath_; }
  const std::vector<std::string>& Entries() const { return entries_; }
  // Reads the list; a missing file gives an empty one.
  void Read();
  // Puts path at the top (an entry equal to it ignoring case moves there,
  // the oldest beyond four goes) and writes the file. A path that cannot be
  // an entry changes nothing. False when the file was not written.
  bool SaveMenuChoice(const std::string& path);
  // The entry that command id names, or nothing.
  std::optional<std::string> EntryOf(int id) const;

 private:
  std::string iniPath_;
  std::vector<std::string> entries_;
};

// $XDG_CONFIG_HOME/kor2.ini, else ~/.config/kor2.ini.
std::string RecentFilesIniPath();

// The entries of an ini file's text, newest first.
std::vector<std::string> ParseRecentFiles(std::string_view text);
// text with its "[Recent Files]" section replaced by one holding entries.
std::string WithRecentFiles(std::string_view text, const std::vector<std::string>& entries);
// "&1 <entry>" for the newest ... "&4 <entry>", the entry's own "&" doubled.
std::string RecentFileCaption(int index, const std::string& entry);
