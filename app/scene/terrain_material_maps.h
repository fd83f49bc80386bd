#pragma once
// The terrain's material baked into two pictures seen from straight above:
// the colour map (the material's own colour, unlit) and the bump map (its
// bump values stretched over the greys 0..255). The shading's bake mode
// gives both; the render settings are changed only while the colours are
// computed and put back on every way out.
#include "app/scene/terrain_export.h"

// Computes and writes both maps at width x height (1..16384 each) for the
// request's terrain and scene, asking before each file is overwritten.
// False to stop the export: a question cancelled, or no memory for the
// samples (after its box). spread receives the bump values' largest minus
// smallest, which the include writes as the bump size. Escape stops the
// passes early; what is left unsampled is black and 0.
bool BakeTerrainMaps(TerrainExportRequest& request, ExportAnswers& answers, int width, int height, bool quoted,
                     double& spread);
