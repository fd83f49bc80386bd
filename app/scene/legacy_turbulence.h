#pragma once
// A version 1.2 function's turbulence was sized by the scale the file
// stores beside the function (a material's colour or bump scale, a
// distribution scale, a variable block's scale); the current turbulence is
// sized by the layer alone. The conversion folds that scale into each
// layer's turbulence frequency and gain and switches the turbulence off.
class Fonction3D;

// Layer by layer: a layer whose turbulence is off is skipped; the first
// layer with it on whose scaled sizes (sx, sy, sz times the layer's scale)
// are all 0 or beyond 1e8 stops the conversion, later layers as read.
void ConvertLegacyTurbulence(Fonction3D& function, float sx, float sy, float sz);
