/*
 * Checks the header writer and reader against each other and against bytes laid out by hand.
 * HeaderBytes returns what the writer stored, and ReadBack runs the reader over bytes and returns
 * the version with both texts. HandMade builds the layout without the writer, so a mistake made
 * alike in writer and reader still shows. The offsets used below follow from that layout: 13
 * title, 14 version and 3 kind bytes put the description's length at 30 and its text at 32.
 */
#include "app/scene/file_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/scene/data_stream.h"
#include "engine/foundation/memory_block.h"

namespace {

std::vector<std::uint8_t> HeaderBytes(const char* kind, std::string* description, const std::string* name, int version) {
  TDataStream stream;
  stream.CreateMemory();
  const std::int32_t result = WriteFileHeader(stream, kind, description, name, version);
  EXPECT_EQ(result, stream.GetPosition());
  const std::int32_t length = stream.GetPosition();
  std::unique_ptr<MemoryBlock> block = stream.TakeBlock();
  BlockLock lock(*block);
  return std::vector<std::uint8_t>(lock.As<std::uint8_t>(), lock.As<std::uint8_t>() + length);
}

// The starting values are ones that no test expects from a sound header, so a text still
// "unchanged" shows that the reader stored nothing.
struct Read {
  int version = -1;
  std::string description = "unchanged", name = "unchanged";
};

Read ReadBack(const std::vector<std::uint8_t>& bytes, const char* kind) {
  MemoryBlock block(bytes.size());
  // An empty vector may have a null data pointer, which memcpy must not be given even for 0 bytes;
  // the cut to length 0 comes through here.
  if (!bytes.empty()) std::memcpy(BlockLock(block).Bytes(), bytes.data(), bytes.size());
  TDataStream stream;
  stream.AttachMemory(&block);
  Read r;
  r.version = ReadFileHeader(stream, kind, &r.description, &r.name);
  return r;
}

// A header made by hand from the field table: title 13, version 14, kind 3,
// u16 length and bytes of the description, then of the name.
std::vector<std::uint8_t> HandMade(const std::string& versionText, const std::string& kind, const std::string& description,
                                   const std::string* name) {
  std::vector<std::uint8_t> b;
  auto text = [&b](const std::string& t) {
    for (char c : t) b.push_back(static_cast<std::uint8_t>(c));
  };
  auto counted = [&](const std::string& t) {
    b.push_back(static_cast<std::uint8_t>(t.size() & 0xff));
    b.push_back(static_cast<std::uint8_t>(t.size() >> 8));
    text(t);
  };
  // The count of 13 takes in the literal's closing NUL, which is part of the stored title.
  text(std::string("Korvandelmir", 13));
  text(versionText);
  text(kind);
  counted(description);
  if (name) counted(*name);
  return b;
}

TEST(FileHeader, VersionTextsByKindAndTheirNumbers) {
  struct Case {
    const char* kind;
    int written;
    const char* text;
    int read;
  };
  // The kind decides between 2.5 and 2.0, whichever of 20 and 25 is passed: "psg" with 20 reads
  // back as 25, "vob" with 25 as 20. Passing 12 drops the name.
  const Case cases[] = {
      {"psg", 20, " Version 2.5  ", 25}, {"psg", 25, " Version 2.5  ", 25}, {"mat", 20, " Version 2.0  ", 20},
      {"vob", 25, " Version 2.0  ", 20}, {"fnc", 20, " Version 2.0  ", 20}, {"psg", 12, " Version 1.2  ", 12},
      {"clr", 12, " Version 1.2  ", 12},
  };
  for (const Case& c : cases) {
    std::string description = "a field";
    const std::string name = "Rock";
    const std::vector<std::uint8_t> bytes = HeaderBytes(c.kind, &description, &name, c.written);
    const std::string* expectedName = c.written == 12 ? nullptr : &name;
    EXPECT_EQ(bytes, HandMade(c.text, c.kind, "a field", expectedName)) << c.kind << c.written;
    const Read r = ReadBack(bytes, c.kind);
    EXPECT_EQ(r.version, c.read);
    EXPECT_EQ(r.description, "a field");
    EXPECT_EQ(r.name, c.written == 12 ? "" : "Rock");
  }
}

TEST(FileHeader, TheReaderKeepsToItsLimits) {
  struct Case {
    std::size_t description, name;
    int version;
  };
  // Both limits are met exactly and passed by one: 999 and 23 are read, 1000 or 24 give 0. 65535
  // is the largest length two bytes hold. In the last case only the name is too long, so the
  // description must not be stored before the name is checked.
  const Case cases[] = {{0, 0, 20}, {999, 23, 20}, {1000, 0, 0}, {0, 24, 0}, {65535, 0, 0}, {999, 24, 0}};
  for (const Case& c : cases) {
    const std::string description(c.description, 'd'), name(c.name, 'n');
    Read r = ReadBack(HandMade(" Version 2.0  ", "mat", description, &name), "mat");
    EXPECT_EQ(r.version, c.version) << c.description << " " << c.name;
    if (c.version) {
      EXPECT_EQ(r.description, description);
      EXPECT_EQ(r.name, name);
    } else {
      EXPECT_EQ(r.description, "unchanged");  // a refused header stores nothing
      EXPECT_EQ(r.name, "unchanged");
    }
  }
}

TEST(FileHeader, TheWriterCutsTextsTheReaderWouldRefuse) {
  struct Case {
    std::size_t description, name, storedDescription, storedName;
  };
  // 70000 does not fit a 16-bit length and would wrap to 4464, so the cut has to come before the
  // length is stored.
  const Case cases[] = {{999, 23, 999, 23}, {1000, 24, 999, 23}, {70000, 300, 999, 23}};
  for (const Case& c : cases) {
    std::string description(c.description, 'd');
    const std::string name(c.name, 'n');
    const std::vector<std::uint8_t> bytes = HeaderBytes("vob", &description, &name, 20);
    // 34 is the 30 fixed bytes and two lengths of 2 bytes; each case gives 34 + 999 + 23 = 1056.
    ASSERT_EQ(bytes.size(), 34 + c.storedDescription + c.storedName);
    EXPECT_EQ(bytes[30] | (bytes[31] << 8), static_cast<int>(c.storedDescription));
    EXPECT_EQ(bytes[32 + c.storedDescription] | (bytes[33 + c.storedDescription] << 8), static_cast<int>(c.storedName));
    const Read r = ReadBack(bytes, "vob");
    EXPECT_EQ(r.version, 20);
    EXPECT_EQ(r.description.size(), c.storedDescription);
    EXPECT_EQ(r.name.size(), c.storedName);
  }
}

TEST(FileHeader, AByte0x14EndsTheDescription) {
  std::string description = std::string("abc") + '\x14' + "def";
  const std::vector<std::uint8_t> bytes = HeaderBytes("mat", &description, nullptr, 20);
  // Bytes 30 to 38: the length 7, low byte first, then seven text bytes. The length has to count
  // the three bytes after the NUL, or the reader would look for the name's length too early.
  const std::vector<std::uint8_t> stored(bytes.begin() + 30, bytes.begin() + 39);
  EXPECT_EQ(stored, (std::vector<std::uint8_t>{7, 0, 'a', 'b', 'c', 0, 'd', 'e', 'f'}));
  EXPECT_EQ(description, std::string("abc\0def", 7));  // the caller's text too
  EXPECT_EQ(bytes.size(), 41u);                        // an empty name: length 0
  const Read r = ReadBack(bytes, "mat");
  EXPECT_EQ(r.description, "abc");
  EXPECT_EQ(r.name, "");
  // Without texts both lengths are 0.
  EXPECT_EQ(HeaderBytes("atm", nullptr, nullptr, 20).size(), 34u);
}

TEST(FileHeader, AnyChangedByteOfTheFixedPartIsRefused) {
  std::string description = "d";
  const std::string name = "n";
  const std::vector<std::uint8_t> good = HeaderBytes("psg", &description, &name, 25);
  ASSERT_EQ(ReadBack(good, "psg").version, 25);
  EXPECT_EQ(ReadBack(good, "mat").version, 0);
  for (std::size_t at = 0; at < 30; ++at) {
    std::vector<std::uint8_t> bad = good;
    // Flipping 0x20 changes the case of a letter, so "Psg" is refused for "psg"; the title's
    // closing NUL at offset 12 becomes a space.
    bad[at] ^= 0x20;
    EXPECT_EQ(ReadBack(bad, "psg").version, 0) << at;
  }
}

TEST(FileHeader, AShortFileIsRefusedAtEveryLength) {
  std::string description = "some words";
  const std::string name = "Name";
  const std::vector<std::uint8_t> good = HeaderBytes("vob", &description, &name, 20);
  // The whole file is 34 + 10 + 4 = 48 bytes. From a cut at 42 on the description is complete, yet
  // it must stay unstored because the name is not.
  for (std::size_t length = 0; length < good.size(); ++length) {
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    const Read r = ReadBack(cut, "vob");
    EXPECT_EQ(r.version, 0) << length;
    EXPECT_EQ(r.description, "unchanged");
  }
}

TEST(FileHeader, NullBuffersDropTheTexts) {
  std::string description = "dropped";
  const std::string name = "also";
  const std::vector<std::uint8_t> bytes = HeaderBytes("fnc", &description, &name, 20);
  MemoryBlock block(bytes.size() + 1);
  {
    BlockLock lock(block);
    std::memcpy(lock.Bytes(), bytes.data(), bytes.size());
    lock.As<std::uint8_t>()[bytes.size()] = 0x5a;
  }
  TDataStream stream;
  stream.AttachMemory(&block);
  EXPECT_EQ(ReadFileHeader(stream, "fnc", nullptr, nullptr), 20);
  std::uint8_t next = 0;
  EXPECT_EQ(stream.Read(&next, 1), 1);  // the reader stops right after the name
  EXPECT_EQ(next, 0x5a);
}

}  // namespace
