#pragma once
// Floor and block copy shared by the engine.

// Largest integer not above x. Arguments outside the int range saturate; NaN gives 0.
int E(float x);

// Copies count bytes in pieces of at most 100000; the areas must not overlap.
void MyCopyMemory(char* destination, const char* source, long count);
