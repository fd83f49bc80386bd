#include "ruzoviviv/bounded_text.h"

#include <gtest/gtest.h>

namespace {

// Pieces go in whole or not at all, and a refusal is remembered.
TEST(BoundedText, TakesWholePiecesUpToItsLimit) {
  struct Step {
    enum { kAppend, kReplace } op;
    std::size_t at, count;
    const char* piece;
    bool taken;
    const char* after;
  };
  const Step steps[] = {
      {Step::kAppend, 0, 0, "[abc]", true, "[abc]"},
      {Step::kAppend, 0, 0, "[def]", false, "[abc]"},     // 10 > 8: left out, not cut
      {Step::kAppend, 0, 0, "[d]", true, "[abc][d]"},      // exactly the limit
      {Step::kReplace, 2, 1, "xyz", false, "[abc][d]"},   // would grow past it
      {Step::kReplace, 1, 3, "A", true, "[A][d]"},
      {Step::kReplace, 1, 1, "qrs", true, "[qrs][d]"},
      {Step::kReplace, 9, 1, "z", false, "[qrs][d]"},     // outside the text
  };
  BoundedText text(8);
  for (const Step& s : steps) {
    bool taken = s.op == Step::kAppend ? text.Append(s.piece) : text.Replace(s.at, s.count, s.piece);
    EXPECT_EQ(taken, s.taken) << s.piece;
    EXPECT_EQ(text.str(), s.after) << s.piece;
  }
  EXPECT_TRUE(text.overflowed());
}

}  // namespace
