/*
 * An empty virtual body: any smoothing has to come from an override.
 */
#include "app/render/pixel_anti_aliaser.h"

void PixelAntiAliaser::AntiAliasPixel(CLR&, const CLR&, const CLR&, const CLR&, const CLR&, std::int32_t,
                                      std::int32_t) {}
