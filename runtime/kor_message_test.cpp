/*
 * Walks the handler through its whole cycle: default, installed, default again. The steps share
 * the process-wide handler and the string that Record fills, so their order matters.
 */
#include "runtime/kor_message.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string seen;

void Record(const char* caption, const char* text, KorMessageKind kind) {
  seen = std::string(caption) + "|" + text + "|" + std::to_string(static_cast<int>(kind));
}

TEST(KorMessage, InstalledHandlerReceivesTheMessageAndNullRestoresTheDefault) {
  EXPECT_EQ(KorSetMessageHandler(&Record), nullptr);
  KorShowMessage("Korvandelmir", "Out of memory", KorMessageKind::Error);
  // The kind is recorded as its number; Error is the second enumerator, hence 1.
  EXPECT_EQ(seen, "Korvandelmir|Out of memory|1");
  EXPECT_EQ(KorSetMessageHandler(nullptr), &Record);
  // Emptied so that text found here later could only come from Record being called again.
  seen.clear();
  testing::internal::CaptureStderr();
  KorShowMessage("Caption", "Text", KorMessageKind::Warning);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(seen.empty());
  EXPECT_NE(err.find("Caption"), std::string::npos);
  EXPECT_NE(err.find("Text"), std::string::npos);
}
}  // namespace
