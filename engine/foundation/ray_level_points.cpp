/*
 * Gives each calling thread one record that lasts until it ends.
 */
#include "engine/foundation/ray_level_points.h"

TRayLevelPoints& ThreadRayLevelPoints() {
  thread_local TRayLevelPoints points;
  return points;
}
