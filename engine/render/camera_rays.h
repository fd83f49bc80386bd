#pragma once
// The primary rays of a picture: optique casts from the eye through a point
// of the picture (perspective film 36 wide, or the panoramic camera in a
// render); LaunchARay takes a pixel position and adds depth of field.
class Ray;
struct TDrawInfo;

// x, y measured from the picture centre in pixels (x right, y up), width the
// picture width. Refills ray, reusing its skip list.
void optique(float x, float y, float width, Ray* ray, TDrawInfo* draw);

// px, py in pixels (pixel (i, j) centred on (i, j)), fractions allowed. With a
// blur the origin moves across the lens and the ray aims at the focus point;
// a focus at or behind the eye leaves the pinhole ray.
void LaunchARay(Ray* ray, float px, float py, TDrawInfo* draw);
