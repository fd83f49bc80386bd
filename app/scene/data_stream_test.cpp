/*
 * Checks the stream in both forms against real descriptors and memory blocks. The tests cover
 * unattached use, full round trips, short counts, failing descriptors, pipes, growth by steps and
 * refused growth. Several fill buffers with a marker value first, so that a byte touched past the
 * returned count shows up. Descriptors are opened and closed by the tests themselves, and files
 * live in a TempFolder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <memory>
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
  // The marker shows that a refused read leaves the buffer alone.
  char byte = 'x';
  EXPECT_EQ(stream.Write(&byte, 1), -1);
  EXPECT_EQ(stream.Read(&byte, 1), -1);
  EXPECT_EQ(byte, 'x');
}

TEST(DataStream, BytesComeBackAsWrittenAndAShortReadSaysHowMany) {
  TempFolder folder;
  const std::string path = folder.File("values.bin");
  std::vector<std::uint8_t> data(70000);
  // The product alone repeats every 256 bytes; adding i >> 8 makes neighbouring runs differ, so
  // data shifted by 256 would be noticed.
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
    // Null is accepted when the length is 0, and nothing is added to the file.
    EXPECT_EQ(out.Write(nullptr, 0), 0);
    close(fd);
  }
  const std::vector<std::uint8_t> file = ReadFileBytes(path);
  // The 4 bytes of the value and the 70000 of the data, with no header or padding between them.
  ASSERT_EQ(file.size(), 70004u);
  // Little-endian, as the machine holds it.
  EXPECT_EQ(file[0], 0xeb);
  // -123456789 is 0xf8a432eb, so the low byte eb comes first and the high byte f8 fourth.
  EXPECT_EQ(file[3], 0xf8);

  const int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  TDataStream in;
  in.AttachFile(fd);
  std::int32_t back = 0;
  EXPECT_EQ(in.Read(&back, 4), 4);
  EXPECT_EQ(back, value);
  std::vector<std::uint8_t> read(80000, 0xaa);
  // Asks for more than the file still holds: after the 4 bytes already read, 70000 remain of the
  // 80000 wanted.
  EXPECT_EQ(in.Read(read.data(), 80000), 70000);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), read.begin()));
  EXPECT_EQ(read[70000], 0xaa);  // past the count: untouched
  EXPECT_EQ(in.Read(read.data(), 10), 0);
  close(fd);
  // The stream never closes the descriptor it was given.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST(DataStream, AFullOrClosedDescriptorReportsTheFailure) {
  // On Linux this device refuses every write as if the disk were full. As no byte passes, the
  // answer is -1 and not a short count.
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
  // The descriptor is open for reading only, so the system refuses the write.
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
  // Must come before the read: Read goes on until its count is met or the pipe ends, and with the
  // write end still open it would wait for ever after 12 bytes.
  close(fds[1]);
  // Zeroed so that the 12 bytes read are followed by a NUL for the string comparison.
  char buffer[20] = {};
  EXPECT_EQ(reader.Read(buffer, 20), 12);
  EXPECT_STREQ(buffer, "abcdabcdabcd");
  close(fds[0]);
}

TEST(DataStream, MemoryCapacityGrowsBySteps) {
  // Capacity after each write of a sequence: the smallest multiple of 16384
  // that holds everything written so far, never less than 16384.
  struct Case {
    // The two lists run in parallel: capacities[i] is what GetCapacity must answer after
    // writes[i].
    std::vector<std::int32_t> writes;
    std::vector<std::int32_t> capacities;
  };
  // In the last case the totals are 0, 1, 16384 and 32769. Exactly 16384 still fits the first
  // step, while 32769 is one byte over two steps and so needs three, 49152.
  const Case cases[] = {
      {{10000}, {16384}},
      {{10000, 10000}, {16384, 32768}},
      {{40000}, {49152}},
      {{16384, 1}, {16384, 32768}},
      {{0, 1, 16383, 16385}, {16384, 16384, 16384, 49152}},
  };
  for (const Case& c : cases) {
    TDataStream stream;
    const TDataStream::Cell& cell = stream.CreateMemory();
    ASSERT_TRUE(stream.IsAttached());
    EXPECT_EQ(stream.GetMode(), TDataStream::Mode::Memory);
    EXPECT_EQ(stream.GetCapacity(), 16384);
    // Kept to show that growth resizes the same MemoryBlock object and does not put another in its
    // place.
    MemoryBlock* const first = cell.block;
    ASSERT_NE(first, nullptr);
    std::vector<std::uint8_t> expected;
    for (std::size_t i = 0; i < c.writes.size(); ++i) {
      std::vector<std::uint8_t> data(static_cast<std::size_t>(c.writes[i]));
      // The write's index is mixed in, so two writes of one sequence do not begin with the same
      // bytes.
      for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<std::uint8_t>(k * 7 + i * 31 + (k >> 9));
      EXPECT_EQ(stream.Write(data.data(), c.writes[i]), c.writes[i]);
      expected.insert(expected.end(), data.begin(), data.end());
      EXPECT_EQ(stream.GetCapacity(), c.capacities[i]);
      EXPECT_EQ(stream.GetPosition(), static_cast<std::int32_t>(expected.size()));
      // The cell names the block that holds the data now.
      EXPECT_EQ(stream.GetCell().block, first);
      // At least, not equal: the block may double past the capacity that the stream reports.
      EXPECT_GE(first->Size(), static_cast<std::size_t>(c.capacities[i]));
    }
    std::unique_ptr<MemoryBlock> taken = stream.TakeBlock();
    ASSERT_EQ(taken.get(), first);
    EXPECT_FALSE(stream.IsAttached());
    // The data is compared after the stream has let go of the block, so it must have outlived the
    // handover.
    BlockLock lock(*taken);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), lock.As<std::uint8_t>()));
  }
}

TEST(DataStream, NullMemoryLeavesTheStreamUnattached) {
  TDataStream stream;
  stream.AttachMemory(nullptr);
  EXPECT_FALSE(stream.IsAttached());
  EXPECT_EQ(stream.GetCell().block, nullptr);
  EXPECT_EQ(stream.GetCell().descriptor, -1);
  // Nothing was made by CreateMemory, so there is no block to hand over.
  EXPECT_EQ(stream.TakeBlock(), nullptr);
  EXPECT_EQ(stream.BytesLeft(), 0);
}

TEST(DataStream, MemoryReadsStopAtTheBlockEnd) {
  // Ten bytes holding 1 to 10, so a value read back also tells its offset.
  MemoryBlock block(10);
  {
    BlockLock lock(block);
    for (int i = 0; i < 10; ++i) lock.As<std::uint8_t>()[i] = static_cast<std::uint8_t>(i + 1);
  }
  TDataStream stream;
  stream.AttachMemory(&block);
  EXPECT_EQ(stream.GetCapacity(), 0);
  EXPECT_EQ(stream.GetCell().block, &block);
  EXPECT_EQ(stream.BytesLeft(), 10);
  std::uint8_t buffer[16];
  std::memset(buffer, 0xee, sizeof buffer);
  EXPECT_EQ(stream.Read(buffer, 4), 4);
  EXPECT_EQ(buffer[3], 4);
  EXPECT_EQ(stream.BytesLeft(), 6);
  // Six bytes are left, the values 5 to 10, and they land at the start of the buffer.
  EXPECT_EQ(stream.Read(buffer, 16), 6);
  EXPECT_EQ(buffer[5], 10);
  EXPECT_EQ(buffer[6], 0xee);  // past the block: untouched
  // At the end the count is 0, not -1, since the stream is still attached.
  EXPECT_EQ(stream.Read(buffer, 1), 0);
  EXPECT_EQ(stream.BytesLeft(), 0);
}

TEST(DataStream, AMemoryWriteThatCannotGrowKeepsTheBlock) {
  TDataStream stream;
  const TDataStream::Cell& cell = stream.CreateMemory();
  ASSERT_EQ(stream.Write("keep", 4), 4);
  // A block in use must not move: the write fails, nothing changes.
  cell.block->Lock();
  // The 4 bytes already there and these 20000 pass the 16384 of the block, so the write has to
  // resize it.
  std::vector<char> big(20000, 'x');
  EXPECT_EQ(stream.Write(big.data(), 20000), -1);
  cell.block->Unlock();
  EXPECT_EQ(stream.GetPosition(), 4);
  EXPECT_EQ(stream.GetCapacity(), 16384);
  EXPECT_EQ(cell.block->Size(), 16384u);
  // Past the largest block a write fails without asking for the memory.
  EXPECT_EQ(stream.Write(big.data(), 0x7fffffff), -1);
  EXPECT_EQ(stream.GetPosition(), 4);
  BlockLock lock(*cell.block);
  EXPECT_EQ(std::memcmp(lock.Bytes(), "keep", 4), 0);
}

TEST(DataStream, BothFormsHoldTheSameBytes) {
  TempFolder folder;
  const std::string path = folder.File("form.bin");
  // The values include both ends of the range and one with four different bytes, which would show
  // a swapped order; together they take 24 bytes.
  const std::int32_t values[] = {0, 1, -1, 0x12345678, INT32_MIN, INT32_MAX};
  TDataStream memory;
  memory.CreateMemory();
  {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    TDataStream file;
    file.AttachFile(fd);
    for (std::int32_t v : values) {
      EXPECT_EQ(file.Write(&v, 4), 4);
      EXPECT_EQ(memory.Write(&v, 4), 4);
    }
    close(fd);
  }
  const std::vector<std::uint8_t> fileBytes = ReadFileBytes(path);
  std::unique_ptr<MemoryBlock> block = memory.TakeBlock();
  {
    // The lock must end with this scope, because a locked block refuses the Resize that follows.
    BlockLock lock(*block);
    ASSERT_EQ(fileBytes.size(), 24u);
    EXPECT_EQ(std::memcmp(fileBytes.data(), lock.Bytes(), 24), 0);
  }
  // Memory written, file read and the other way round.
  ASSERT_TRUE(block->Resize(24));
  // A memory reader's end is the block's size, not the length once written, so the block was first
  // cut from 16384 bytes to the 24 in use.
  TDataStream fromMemory;
  fromMemory.AttachMemory(block.get());
  const int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  TDataStream fromFile;
  fromFile.AttachFile(fd);
  EXPECT_EQ(fromFile.BytesLeft(), 24);
  for (std::int32_t v : values) {
    // 7 is not among the values, so a read that stored nothing would fail the comparison.
    std::int32_t a = 7, b = 7;
    EXPECT_EQ(fromMemory.Read(&a, 4), 4);
    EXPECT_EQ(fromFile.Read(&b, 4), 4);
    EXPECT_EQ(a, v);
    EXPECT_EQ(b, v);
  }
  EXPECT_EQ(fromFile.BytesLeft(), 0);
  close(fd);
}

TEST(DataStream, APipeHasNoKnownSize) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TDataStream reader;
  reader.AttachFile(fds[0]);
  // A pipe is not a regular file, so the cap is given instead of a size.
  EXPECT_EQ(reader.BytesLeft(), TDataStream::kUnknownSizeCap);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
