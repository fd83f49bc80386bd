/*
 * Keeps the recent-files list: the ini file's text is parsed into entries, a chosen path is put in
 * front, and the whole text is written back. Parsing and rebuilding are plain functions on text;
 * TRecentFiles adds the file access and holds the list between calls. Read has to come before
 * SaveMenuChoice, since saving puts the entries held in memory in place of the section on disk,
 * and a list not yet read would drop the ones stored there.
 */
#include "app/shell/recent_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/scene/save_file.h"

namespace {

constexpr std::string_view kSection = "Recent Files";
// Longer files are no list of ours: nothing past this is read.
constexpr std::size_t kMaxFileSize = 1 << 20;

std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Folds only A to Z, whatever the locale, so the bytes of accented letters must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

bool HasControlCharacters(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20, so
    // without the cast non-ASCII paths would be refused.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

bool SoundEntry(std::string_view value) {
  return !value.empty() && value.size() <= TRecentFiles::kMaxLength && !HasControlCharacters(value);
}

std::string WithSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The lines of text, each without its line end.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// "[name]": the name; nothing for another line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trimmed(line);
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return Trimmed(line.substr(1, line.size() - 2));
}

}  // namespace

std::vector<std::string> ParseRecentFiles(std::string_view text) {
  // Views into text, by file number: slot 0 is File1. They order the entries by number, not by
  // their place in the text, and an empty slot means no sound value yet.
  std::string_view slots[TRecentFiles::kMaxEntries];
  bool inSection = false;
  for (std::string_view line : Lines(text)) {
    // A NUL or a line of no ini form ends the sound part of the file.
    if (line.find('\0') != std::string_view::npos) break;
    const std::string_view trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') continue;
    if (auto name = SectionName(trimmed)) {
      inSection = SameIgnoringCase(*name, kSection);
      continue;
    }
    const std::size_t equals = trimmed.find('=');
    // This also ends the reading outside the section: a stray line before [Recent Files] leaves
    // the list empty.
    if (equals == std::string_view::npos) break;
    if (!inSection) continue;
    const std::string_view key = Trimmed(trimmed.substr(0, equals));
    const std::string_view value = Trimmed(trimmed.substr(equals + 1));
    if (key.size() != 5 || !SameIgnoringCase(key.substr(0, 4), "file")) continue;
    // '1' gives 0 and '4' gives 3; '0' gives -1 and '5' gives 4, both refused by the range check.
    const int slot = key[4] - '1';
    if (slot < 0 || slot >= TRecentFiles::kMaxEntries || !slots[slot].empty()) continue;
    // An unsound value leaves the slot empty, so a later line with the same number can still fill
    // it; a filled slot is not overwritten.
    if (SoundEntry(value)) slots[slot] = value;
  }
  std::vector<std::string> entries;
  for (std::string_view value : slots) {
    if (value.empty()) continue;
    // The lower number wins: with File1=/a.kor and File2=/A.KOR only /a.kor is kept.
    const bool twin = std::any_of(entries.begin(), entries.end(),
                                  [value](const std::string& e) { return SameIgnoringCase(e, value); });
    if (!twin) entries.emplace_back(value);
  }
  return entries;
}

std::string WithRecentFiles(std::string_view text, const std::vector<std::string>& entries) {
  std::string out = "[Recent Files]\n";
  for (std::size_t i = 0; i < entries.size(); ++i)
    out += "File" + std::to_string(i + 1) + "=" + entries[i] + "\n";
  bool inSection = false;
  std::string rest;
  for (std::string_view line : Lines(text)) {
    if (auto name = SectionName(line)) inSection = SameIgnoringCase(*name, kSection);
    if (!inSection) {
      rest += line;
      rest += '\n';
    }
  }
  // The blank line falls inside our section at the next save and is dropped there, so blank lines
  // do not pile up.
  if (!rest.empty()) out += "\n" + rest;
  return out;
}

std::string RecentFileCaption(int index, const std::string& entry) {
  std::string caption = "&" + std::to_string(index + 1) + " ";
  // An "&" of the path shows as itself, not as a mnemonic.
  for (char c : entry) caption += c == '&' ? std::string("&&") : std::string(1, c);
  return caption;
}

std::string RecentFilesIniPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config == '/') return std::string(config) + "/kor2.ini";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.config/kor2.ini";
}

namespace {

std::string ReadText(const std::string& path) {
  std::string text;
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return text;
  char buffer[4096];
  ssize_t n;
  while (text.size() < kMaxFileSize && (n = read(file, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  close(file);
  return text;
}

}  // namespace

TRecentFiles::TRecentFiles(std::string iniPath) : iniPath_(std::move(iniPath)) {}

void TRecentFiles::Read() { entries_ = ParseRecentFiles(ReadText(iniPath_)); }

bool TRecentFiles::SaveMenuChoice(const std::string& path) {
  const std::string entry = WithSlashes(path);
  if (!SoundEntry(entry)) return false;
  // Removing first lets a repeated path move to the top with its new spelling, and a full list
  // then stays at four without losing its oldest.
  std::erase_if(entries_, [&entry](const std::string& e) { return SameIgnoringCase(e, entry); });
  entries_.insert(entries_.begin(), entry);
  if (entries_.size() > kMaxEntries) entries_.resize(kMaxEntries);

  // The file is read again so that changes made to its other sections since Read are kept.
  // entries_ already holds the new entry here and keeps it even if the write fails.
  const std::string text = WithRecentFiles(ReadText(iniPath_), entries_);
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(iniPath_).parent_path(), error);
  return SaveFile(iniPath_, [&text](TDataStream&, int descriptor) {
           std::size_t done = 0;
           // write may take fewer bytes than asked, so the rest is sent from done onward; an error
           // or zero ends the loop with false.
           while (done < text.size()) {
             const ssize_t n = write(descriptor, text.data() + done, text.size() - done);
             if (n <= 0) return false;
             done += static_cast<std::size_t>(n);
           }
           return true;
         }) == SaveResult::kSaved;
}

std::optional<std::string> TRecentFiles::EntryOf(int id) const {
  const int index = id - kFirstCommand;
  if (index < 0 || index >= static_cast<int>(entries_.size())) return std::nullopt;
  return entries_[static_cast<std::size_t>(index)];
}
