#include "rotation.h"

float CosTable[17];
float SinTable[17];

void InitCosSinTables() {}

void BuildRotationMatrix(Matrix&, float, float, float) {}

void BuildTransformMatrix(Matrix&, float, float, float, float, float, float, float, float, float) {}

void GetRotationMatrixAngles(const Matrix&, float& rx, float& ry, float& rz, float& slx, float& sly, float& slz) {
  rx = ry = rz = slx = sly = slz = 0;
}
