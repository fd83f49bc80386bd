#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/scene/data_stream.h"
#include "app/test_support/test_files.h"

namespace {

TEST(DataStream, UnattachedStreamsMoveNoBytes) {
  TDataStream stream;
  EXPECT_FALSE(stream.IsAttached());
  stream.AttachFile(-1);  // a failed open
  EXPECT_FALSE(stream.IsAttached());
  EXPECT_EQ(stream.GetCell().descriptor, -1);
  char byte = 'x';
  EXPECT_EQ(stream.Write(&byte, 1), -1);
  EXPECT_EQ(stream.Read(&byte, 1), -1);
  EXPECT_EQ(byte, 'x');
}

TEST(DataStream, BytesComeBackAsWrittenAndAShortReadSaysHowMany) {
  TempFolder folder;
  const std::string path = folder.File("values.bin");
  std::vector<std::uint8_t> data(70000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 131 + (i >> 8));
  const std::int32_t value = -123456789;
  {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    TDataStream out;
    out.AttachFile(fd);
    EXPECT_TRUE(out.IsAttached());
    EXPECT_EQ(out.GetMode(), TDataStream::Mode::File);
    EXPECT_EQ(out.GetCell().descriptor, fd);
    EXPECT_EQ(out.Write(&value, 4), 4);
    EXPECT_EQ(out.Write(data.data(), static_cast<std::int32_t>(data.size())), 70000);
    EXPECT_EQ(out.Write(nullptr, 0), 0);
    close(fd);
  }
  const std::vector<std::uint8_t> file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), 70004u);
  // Little-endian, as the machine holds it.
  EXPECT_EQ(file[0], 0xeb);
  EXPECT_EQ(file[3], 0xf8);

  const int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  TDataStream in;
  in.AttachFile(fd);
  std::int32_t back = 0;
  EXPECT_EQ(in.Read(&back, 4), 4);
  EXPECT_EQ(back, value);
  std::vector<std::uint8_t> read(80000, 0xaa);
  EXPECT_EQ(in.Read(read.data(), 80000), 70000);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), read.begin()));
  EXPECT_EQ(read[70000], 0xaa);  // past the count: untouched
  EXPECT_EQ(in.Read(read.data(), 10), 0);
  close(fd);
  // The stream never closes the descriptor it was given.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST(DataStream, AFullOrClosedDescriptorReportsTheFailure) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  TDataStream disk;
  disk.AttachFile(full);
  const char bytes[100] = {};
  EXPECT_EQ(disk.Write(bytes, 100), -1);
  close(full);

  TempFolder folder;
  ASSERT_TRUE(WriteFileBytes(folder.File("r"), {1, 2, 3}));
  const int readOnly = open(folder.File("r").c_str(), O_RDONLY);
  TDataStream wrongWay;
  wrongWay.AttachFile(readOnly);
  EXPECT_EQ(wrongWay.Write(bytes, 3), -1);
  close(readOnly);
  char back[3];
  EXPECT_EQ(wrongWay.Read(back, 3), -1);  // closed now
}

TEST(DataStream, APipeIsReadUpToItsEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TDataStream writer, reader;
  writer.AttachFile(fds[1]);
  reader.AttachFile(fds[0]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(writer.Write("abcd", 4), 4);
  close(fds[1]);
  char buffer[20] = {};
  EXPECT_EQ(reader.Read(buffer, 20), 12);
  EXPECT_STREQ(buffer, "abcdabcdabcd");
  close(fds[0]);
}

}  // namespace
