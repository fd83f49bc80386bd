/*
 * Sends the fixed out-of-memory caption and text as an error message.
 */
#include "engine/foundation/out_of_memory.h"

#include "runtime/kor_message.h"

void MessageOutOfmemory() { KorShowMessage(kOutOfMemoryCaption, kOutOfMemoryText, KorMessageKind::Error); }
