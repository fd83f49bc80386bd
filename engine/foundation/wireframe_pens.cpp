#include "engine/foundation/wireframe_pens.h"

#include <atomic>

namespace {
constexpr WireframePen kPens[kPenCount] = {
    {0, 0, 0, false},       {255, 127, 0, false},   {75, 150, 75, false},   {54, 117, 213, false},
    {255, 198, 0, false},   {194, 106, 148, false}, {131, 216, 255, false}, {153, 218, 175, false},
    {192, 192, 192, true},  {255, 177, 50, true},   {125, 200, 125, true},  {104, 167, 255, true},
    {255, 248, 50, true},   {244, 156, 198, true},  {128, 255, 255, true},  {128, 255, 255, true},
    {255, 0, 0, false},     {255, 192, 192, true},  {128, 128, 128, false}, {224, 224, 224, true},
};

std::atomic<bool> initialized{false};
}  // namespace

// The pens are constant data here; the calls remain so that the program keeps
// its start-up and shutdown order.
void InitializePens() { initialized = true; }
void DestroyPens() { initialized = false; }
bool PensInitialized() { return initialized; }

const WireframePen& GetWireframePen(int id) { return kPens[id >= 0 && id < kPenCount ? id : PenSolid0]; }
