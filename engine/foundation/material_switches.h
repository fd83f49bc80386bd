#pragma once
// The two material switches that the ray queries obey: a one-sided material
// lets a ray leaving the solid pass, and a material that casts no shadows lets
// shadow rays pass. Materials sit above the queries, so the materials layer
// installs the one reader of a material's switches when the library loads.
class Texture;

struct MaterialFlags {
  bool oneSided = false;
  bool castShadows = true;
};

using MaterialFlagsReader = MaterialFlags (*)(const Texture& material);

// Installed once, before any query runs; a null reader restores the defaults.
void SetMaterialFlagsReader(MaterialFlagsReader reader);
// The material's switches; the defaults while no reader is installed.
MaterialFlags ReadMaterialFlags(const Texture& material);
