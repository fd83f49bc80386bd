#pragma once
// Laying a picture onto a surface: a projection turns a point into picture
// coordinates (u, v), a sampler reads the picture there. One unit of u spans
// the picture's width, one of v its height; the picture repeats every unit
// (every two when mirrored). Function layers sample grey pictures, materials
// colour ones.
#include <cstdint>

#include "engine/foundation/colour.h"
#include "engine/foundation/image.h"
#include "engine/foundation/vecteur.h"

enum PictureMappingCode : std::int32_t {
  MappingFlat = 0,         // "Flat (vertical)"
  MappingFaces = 1,        // "Faces"
  MappingCylindrical = 2,  // "Cylindrical"
  MappingSpherical = 3,    // "Spherical"
  MappingTorical = 4,      // "Torical"
  MappingAutomatic = 6,    // "Automatic": by the type of the object hit
};

enum OverSamplingCode : std::int32_t {
  OverSamplingNone = 0,        // "None"
  OverSamplingBilinear = 1,    // "Bilinear"
  OverSamplingNormalized = 2,  // "Normalized"
  OverSamplingBicubic = 3,     // "Bicubic"
};

// Projects point - centre by the codes 0 to 4; any other code, or a point
// where the projection has no angle, gives (0, 0). A null centre is the origin.
void MapPointToPicture(int mode, const VECTEUR* point, const VECTEUR* normal, float* u, float* v,
                       const VECFLOAT* centre);

// The picture coordinates of a point for a mapping code, the type of the
// object hit (1 without one), the picture scale and centre prepared for the
// render and the prepared size of the object (x along u, y along v). The
// automatic code chooses the projection by the object type and fits the
// picture to the size. A code that is not a projection gives (0, 0).
void SelectPictureMapping(int mode, int objectType, const VECTEUR* point, const VECTEUR* normal, float* u, float* v,
                          float scaleX, float scaleY, const VECFLOAT* centre, const VECFLOAT* size);

// The grey byte of a picture at (u, v), with the over-sampling code (outside
// 0..3: none). 0 for a picture without pixels or a non-finite coordinate.
std::uint8_t SamplePicture(const Image* picture, int overSampling, bool mirrorX, bool mirrorY, float u, float v);

// The colour of a 24-bit picture at (u, v) on the 0..255 scale (bicubic
// may overshoot 255). Black for a grey picture, a picture without pixels or
// a non-finite coordinate.
void SamplePictureColour(const Image* picture, int overSampling, bool mirrorX, bool mirrorY, float u, float v,
                         CLRINT& out);
