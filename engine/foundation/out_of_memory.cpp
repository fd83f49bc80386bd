#include "out_of_memory.h"

#include "kor_message.h"

void MessageOutOfmemory() { KorShowMessage(kOutOfMemoryCaption, kOutOfMemoryText, KorMessageKind::Error); }
