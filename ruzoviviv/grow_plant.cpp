/*
 * Maps a species number to its growth procedure and delivers the finished string lower-cased.
 * GrowPlant asks GrowSpeciesText for the string in a local variable, and the caller's buffer is
 * written to once that has succeeded. A number without a procedure comes back as false and ends in
 * a warning message instead.
 */
#include <mutex>

#include "runtime/kor_message.h"
#include "ruzoviviv/ruzoviviv.h"
#include "ruzoviviv/species.h"

namespace {
// The species procedures share the library's rule lists and the count kept
// by AllowThreeTimes: one growth at a time, whichever thread asks. A growth
// then also takes its draws of the shared sequence in one run.
constinit std::mutex growthMutex;
}  // namespace

bool GrowSpeciesText(std::uint32_t species, std::string& result) {
  // Held until the string is in result, then released; the lower-casing in GrowPlant works on the
  // caller's own string and runs outside the lock.
  std::lock_guard<std::mutex> growing(growthMutex);
  switch (species) {
    case 0: result = GrowSpecies0(); return true;
    case 1: result = GrowSpecies1(); return true;
    case 2: result = GrowSpecies2(); return true;
    case 3: result = GrowSpecies3(); return true;
    case 4: result = GrowSpecies4(); return true;
    case 5: result = GrowSpecies5(); return true;
    case 6: result = GrowSpecies6(); return true;
    case 7: result = GrowSpecies7(); return true;
    case 8: result = GrowSpecies8(); return true;
    case 9: result = GrowSpecies9(); return true;
    case 10: result = GrowSpecies10(); return true;
    case 11: result = GrowSpecies11(); return true;
    case 12: result = GrowSpecies12(); return true;
    case 14: result = GrowSpecies14(); return true;
    case 15: result = GrowSpecies15(); return true;
    case 16: result = GrowSpecies16(); return true;
    case 17: result = GrowSpecies17(); return true;
    case 18: result = GrowSpecies18(); return true;
    case 19: result = GrowSpecies19(); return true;
    case 20: result = GrowSpecies20(); return true;
    case 21: result = GrowSpecies21(); return true;
    // 13 lands here as well as everything from 22 up; result is left as it came in.
    default: return false;
  }
}

void GrowPlant(EPlantModel species, char* buffer) {
  std::string result;
  if (!GrowSpeciesText(static_cast<std::uint32_t>(species), result)) {
    KorShowMessage("Korvandelmir",
                   "Unsupported vegetation species. Please download and install an updated patch "
                   "or remove this file from your Plants subdirectory.",
                   KorMessageKind::Warning);
    return;
  }
  // A null buffer skips just the copy: the growth has run by then and has taken its draws from the
  // shared sequence.
  if (buffer != nullptr) CopyLowerCase(buffer, result.c_str());
}
