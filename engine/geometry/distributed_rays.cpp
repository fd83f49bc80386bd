/*
 * Blurs a ray by tracing several directions in a cone and averaging their colours by weight.
 * SampleBlurredRay draws each direction with JitterConeDirection, which needs the earlier ones in
 * the same array, and after each pass asks WeightedStandardDiv whether the colours agree. The
 * draws share one KorRand sequence, so their number and order affect every later result.
 */
#include "engine/geometry/distributed_rays.h"

#include <cmath>

#include "engine/foundation/colour_channel.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/render_settings.h"
#include "engine/foundation/tracing_calls.h"
#include "engine/geometry/geometry_utils.h"
#include "runtime/kor_random.h"

float JitterConeDirection(float angle, VECTEUR* directions, int n) {
  if (angle == 0) {
    directions[n] = {0, 0, 1};
    return 1;
  }
  const double perStep = angle * 3.05185e-5;
  const double a2 = static_cast<double>(angle) * angle;
  double best = 0;
  float weight = 1;
  bool stored = false;
  VECTEUR first;
  for (int i = 0; i < 5; ++i) {
    // Azimuth is drawn before polar angle; swapping the two calls would change every direction for
    // a given seed.
    const double phi = KorRand() * 0.00019175339082219803;
    const double theta = KorRand() * perStep;
    const double sinTheta = std::sin(theta);
    const VECTEUR c{std::cos(phi) * sinTheta, -std::sin(phi) * sinTheta, std::cos(theta)};
    const auto weightOf = [&] { return static_cast<float>(std::exp(-theta * theta / a2)); };
    if (n == 0) {
      directions[0] = c;
      return weightOf();
    }
    if (i == 0) first = c;
    double nearest = 100000000;
    for (int k = 0; k < n; ++k) {
      const VECTEUR& o = directions[k];
      nearest = std::min(nearest, std::fabs(c.x - o.x) + std::fabs(c.y - o.y) + std::fabs(c.z - o.z));
    }
    // The strict test keeps the earlier candidate on a tie. Writing slot n early is harmless,
    // since candidates are compared only with slots below n.
    if (nearest > best) {
      directions[n] = c;
      best = nearest;
      weight = weightOf();
      stored = true;
    }
  }
  if (!stored) directions[n] = first;
  return weight;
}

float WeightedStandardDiv(const WeightedSample* samples, int count, CLRINT& mean) {
  mean = CLRINT{0, 0, 0};
  if (count < 1) return 0;
  float total = 0, r = 0, g = 0, b = 0;
  for (int i = 0; i < count; ++i) {
    const float w = samples[i].weight;
    total += w;
    r += w * samples[i].colour.r;
    g += w * samples[i].colour.g;
    b += w * samples[i].colour.b;
  }
  if (!(total > 0)) return 0;
  const float f = 1 / total;
  mean = {ChannelOf(r * f), ChannelOf(g * f), ChannelOf(b * f)};
  float spread = 0;
  for (int i = 0; i < count; ++i) {
    const float w = samples[i].weight;
    const float db = static_cast<float>(samples[i].colour.b) - mean.b;
    const float dg = static_cast<float>(samples[i].colour.g) - mean.g;
    const float dr = static_cast<float>(samples[i].colour.r) - mean.r;
    spread += w * db * db + w * dg * dg + w * dr * dr;
  }
  // Dividing by the total outside the root makes the spread shrink as samples are added: with
  // weight 1, reds 100 and 200 give 70.7 / 2 = 35.4, and two of each give 100 / 4 = 25.
  return f * std::sqrt(spread);
}

int SamplesPerPass(const TDrawInfo* info) {
  const int n = RenderSettingsOf(info).quality.samplesPerPass;
  return n < 1 ? 1 : (n > kMaxSamples ? kMaxSamples : n);
}

void SampleBlurredRay(Ray* ray, float angle, const VECTEUR& normal, CLRINT& colour, TGlobalInfo* info,
                      TDrawInfo* draw) {
  if (!ray) return;
  if (angle == 0) {
    TraceRayByMode(ray, draw, kSecondaryRayDistance, colour, info);
    return;
  }
  VECTEUR u, v, w;
  BuildBase(ray->direction, u, v, w);
  // Must be read before the mark is set on the next line, or a fresh ray would also get one
  // sample.
  const int cap = ray->distributed ? 1 : kMaxSamples;
  ray->distributed = true;
  const int perPass = SamplesPerPass(draw);
  const float threshold = RenderSettingsOf(draw).quality.threshold;
  WeightedSample samples[kMaxSamples];
  VECTEUR directions[kMaxSamples];
  int n = 0;
  for (;;) {
    for (int k = 0; k < perPass && n < cap; ++k, ++n) {
      samples[n].weight = JitterConeDirection(angle, directions, n);
      const VECTEUR& s = directions[n];
      VECTEUR d = s.x * u + s.y * v + s.z * w;
      // Negating the u and v parts keeps the polar angle. The result is not tested again: it
      // reaches the normal's side provided the axis itself does not point behind it. The array
      // keeps the unmirrored direction for later comparisons.
      if (Dot(d, normal) <= 0) d = (-s.x) * u - s.y * v + s.z * w;
      ray->direction = d;
      samples[n].colour = CLRINT{0, 0, 0};
      TraceRayByMode(ray, draw, kSecondaryRayDistance, samples[n].colour, info);
    }
    const float spread = WeightedStandardDiv(samples, n, colour);
    // Agreement is tested only between passes: with 4 per pass, at 4, 8 and so on, the last pass
    // being cut short at the cap.
    if (!(spread > threshold) || n >= cap) break;
  }
}
