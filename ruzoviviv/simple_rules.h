#pragma once
// Plain rewriting: a rule is a text whose first byte is the symbol and whose
// successor is everything from its third byte on (the arrow's blank-led tail
// travels into the string with it). The first matching rule wins.
#include "runtime/kor_array.h"
#include "ruzoviviv/bounded_text.h"

using TListOfSimpleRules = TArray<const char*>;

// The lists hold pointers: the texts must outlive their use.
extern TListOfSimpleRules* SimpleGrowthRules;
extern TListOfSimpleRules* SimpleFinishRules;

void InitSimpleRuleLists();
void FreeSimpleRuleLists();

bool ApplySimpleRule(BoundedText& output, char symbol, TListOfSimpleRules* list);
// One pass; a result longer than text.limit() is dropped (false, text unchanged).
bool RewriteStringSimple(BoundedText& text, TListOfSimpleRules* list);
