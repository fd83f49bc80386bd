#pragma once
// The two trackball pictures the views draw beside a selection (the image
// list "TrackBall"): kTrackBallImageSize square, red (255, 0, 0) the
// transparent colour. Image 0 is the large ball, whose circle of radius 12
// about (12, 12) is the hit circle of the rotation about the view's axes;
// image 1 the small one, radius 8 about (8, 8), the rotation inside the view.
// Drawn by us at the first use.
#include <QImage>
#include <array>

inline constexpr int kTrackBallImageSize = 30;
const std::array<QImage, 2>& TrackBallImages();
