/*
 * Moves the altitudes of a terrain by a filtered procedural function and converts the numbers its
 * dialog shows and reads. The addition prepares the function, walks the grid column by column
 * while polling for a stop, then prepares the edges and releases the function, also after a stop.
 * The text and slider helpers keep no state.
 */
#include "app/editors/terrain/terrain_add_function.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/editors/terrain/altitude_store.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/platform/c_locale.h"
#include "app/platform/key_state.h"
#include "app/platform/progress.h"
#include "app/platform/text_to_float.h"
#include "app/platform/ui_context.h"
#include "engine/foundation/filter.h"
#include "engine/materials/filter_evaluation.h"
#include "engine/materials/fonction3d.h"

// Pending events are handled first, so that a key press still in the queue can count in this poll.
bool EscapePressed() {
  PumpEvents();
  return IsKeyDown(Key::Escape);
}

int AddFunctionToTerrain(Terrain& terrain, Fonction3D& function, FiltreNumerique& filter, float amplitude, float scale,
                         const StopPoll& stop) {
  if (!terrain.HasGrid()) return 0;
  CurrentUiContext().ShowWaitCursor(true);
  const VECFLOAT unitSize{1, 1, 1};
  function.Preparer(unitSize, scale);
  const float unit = TerrainAltitudeUnit();
  const float k = amplitude / unit;
  int x = 0;
  {
    TProgres progress(terrain.width, "Adding function");
    AltitudeGrid grid(terrain);
    WaitForEscapeRelease();
    // The poll comes before the column, so a column is done whole or not at all and x is the count
    // to return.
    for (; x < terrain.width; ++x) {
      if (stop && stop()) break;
      progress.SetProgress(static_cast<float>(x));
      for (int y = 0; y < terrain.height; ++y) {
        const int a = grid.Get(x, y);
        const float v = function.ExtraireFonction(static_cast<float>(x), static_cast<float>(y),
                                                  static_cast<float>(a) * unit, 0.0f, 0.0f, 1.0f, nullptr, true);
        const float f = ExtraireFiltre(v * 10000, &filter);
        // With amplitude 30 and unit 0.04, k is 750: f = 1 raises by 375, f = 0.5 changes nothing,
        // and f = 0 takes altitude 100 to -275, held to 0. The clamp must precede the cast, which
        // drops the fraction.
        const float moved = std::clamp(static_cast<float>(a) + (f - 0.5f) * k, 0.0f, 32767.0f);
        grid.Set(x, y, static_cast<int>(moved));
      }
    }
  }
  terrain.PrepareEdges();
  function.DePreparer(unitSize, scale);
  CurrentUiContext().ShowWaitCursor(false);
  return x;
}

std::string AddFunctionText(float value) {
  CNumericScope c;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

float ReadAddFunctionNumber(const std::string& text) { return TextToFloat(text.substr(0, 20), -1e9f, 1e9f); }

int AddFunctionSliderPosition(float amplitude) {
  // Only NaN differs from itself; clamp would let it through, and casting it to int is undefined.
  if (!(amplitude == amplitude)) return 0;
  return static_cast<int>(std::clamp(amplitude, 0.0f, 100.0f));
}
