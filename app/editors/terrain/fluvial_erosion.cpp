/*
 * Carves run-off channels by tracing random drops over a terrain. Run starts each drop and
 * TraceDrop moves it by scores from ProbeCell, handing over to FollowFlow when it meets earlier
 * flow. Both collect unit moves through Record, and CarvePath replays them from the start cell to
 * raise the flow counts and lower the live terrain. Probes read the unchanged snapshot but the
 * current flow counts, so drops steer later ones mainly through the flow. Run finally blends the
 * snapshot with the carved terrain.
 */
#include "app/editors/terrain/fluvial_erosion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "app/editors/terrain/altitude_store.h"
#include "app/editors/terrain/fractal_terrain.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/editors/terrain/terrain_snapshot.h"
#include "engine/foundation/out_of_memory.h"
#include "runtime/kor_random.h"

namespace {
struct Offset {
  // The weight is about 1 / distance: 0.707 for a diagonal step, 0.447 for an offset of (2, 1). It
  // scales how strongly flow on that cell attracts a drop.
  int dx, dy;
  float weight;
};
constexpr Offset kNeighbours[8] = {{-1, -1, 0.707f}, {-1, 0, 1.0f}, {-1, 1, 0.707f}, {1, -1, 0.707f},
                                   {1, 0, 1.0f},     {1, 1, 0.707f}, {0, -1, 1.0f},  {0, 1, 1.0f}};
constexpr Offset kRing[12] = {{-2, -1, 0.447f}, {-2, 0, 0.5f}, {-2, 1, 0.447f}, {-1, 2, 0.447f},
                              {0, 2, 0.5f},     {1, 2, 0.447f}, {2, -1, 0.447f}, {2, 0, 0.5f},
                              {2, 1, 0.447f},   {-1, -2, 0.447f}, {0, -2, 0.5f}, {1, -2, 0.447f}};
// The order settles ties in FollowFlow: of two cells with equal flow the first tested is kept.
constexpr int kFlowOrder[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0}, {1, 1}, {0, -1}, {0, 1}};

template <class T>
std::unique_ptr<T[]> ZeroedBlock(std::size_t count) {
  std::unique_ptr<T[]> block(new (std::nothrow) T[count]());
  if (!block) MessageOutOfmemory();
  return block;
}
}  // namespace

TRuissellement::TRuissellement(Terrain* terrain, int pathLimit)
    : terrain_(terrain),
      w_(terrain->width),
      h_(terrain->height),
      pathLimit_(std::clamp(pathLimit, 1, kMaxPathMoves)) {
  const std::size_t cells = static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_);
  flow_ = ZeroedBlock<std::int16_t>(cells);
  if (flow_) step_ = ZeroedBlock<std::int16_t>(cells);
  // The blocks are allocated in a chain with this one last, so Valid can test path_ alone. Moves
  // are stored from index 1 up to pathLimit_.
  if (step_) path_ = ZeroedBlock<std::uint8_t>(kMaxPathMoves + 5);
  flowWeight_ = static_cast<int>(RockSoftness() * 750.0f);
}

TRuissellement::~TRuissellement() = default;

TRuissellement::DropGrid TRuissellement::DropsFor(int width, int height, int density, unsigned strength,
                                                 float softness) {
  // The density counts drops per 128 x 128 cells: 64 x 32 at density 100 gives 12 drops, split
  // below into 3 bands of 4.
  int count = static_cast<int>(static_cast<double>(width) * height * density * 0.0078125 * 0.0078125);
  if (count < 4) count = 4;
  float f = softness + 0.5f;
  if (strength != 0) f = static_cast<float>(strength) * f;
  if (count > 200) {
    // The effect of the drops cut by the cap moves into the blend: 6400 drops at f = 1 become 200
    // with a blend of 32.
    f = static_cast<float>(count * 0.005 * f);
    count = 200;
  }
  const int n = static_cast<int>(std::sqrt(static_cast<double>(count)));
  return {n, count / n, f};
}

void TRuissellement::Run(unsigned strength) {
  // The flow and step blocks are indexed with the size seen at construction, so a terrain resized
  // since then must not be run.
  if (!Valid() || terrain_->width != w_ || terrain_->height != h_ || w_ == 0 || h_ == 0) return;
  snapshot_ = TakeTerrainSnapshot(*terrain_);
  if (!snapshot_) return;
  const DropGrid grid = DropsFor(w_, h_, dropDensity_, strength, RockSoftness());
  snapshot_->Lock();
  terrain_->Lock();
  for (int i = 0; i < grid.n; ++i)
    for (int j = 0; j < grid.per; ++j) {
      // The jitter spans one band around the point i + 1. With 128 columns and n = 10, the first
      // band starts drops at columns 5 to 17. The x draw comes before the y draw.
      const int x = static_cast<int>((KorRand() * 0.0000305185 + (i + 1) - 0.5) * w_) / (grid.n + 1);
      const int y = static_cast<int>((KorRand() * 0.0000305185 + (j + 1) - 0.5) * h_) / (grid.per + 1);
      startX_ = x;
      startY_ = y;
      TraceDrop(x, y, terrain_->GetAltitude(x, y));
    }
  dropDensity_ = 20;
  for (int x = 0; x < w_; ++x)
    for (int y = 0; y < h_; ++y) {
      const int s = snapshot_->GetAltitude(x, y), t = terrain_->GetAltitude(x, y);
      // Carving only lowers cells, so s - t is not negative. A blend of 0.5 keeps half of the cut,
      // and one above 1 deepens it.
      const int v = s - static_cast<int>(static_cast<float>(s - t) * grid.blend);
      StoreAltitude(terrain_, x, y, v < 0 ? 0 : v);
    }
  terrain_->Unlock();
  snapshot_->Unlock();
  snapshot_.reset();
  ZeroNegativeAltitudes(terrain_);
}

void TRuissellement::ProbeCell(int X, int Y, int z, float weight, int x0, int y0, const double* direction,
                               Best& best) {
  if (X < 0 || Y < 0 || X >= w_ || Y >= h_) return;
  // Travelled cells look lower than they are: with flow weight 375, offset weight 1 and a flow of
  // 2, altitude 500 counts as -250. Best carries that reduced level on as the drop's next z.
  const float f = static_cast<float>(snapshot_->GetAltitude(X, Y)) -
                  static_cast<float>(flowWeight_) * weight * static_cast<float>(FlowCount(X, Y));
  float g = f - static_cast<float>(z);
  if (direction) {
    const double p = (X - x0) * direction[0] + (Y - y0) * direction[1];
    if (p <= 0) return;  // never backward
    // Momentum: each cell of progress toward the target is worth 10 units of altitude.
    g = static_cast<float>(g - 10.0 * p);
  }
  if (g < best.score) best = {g, X, Y, static_cast<int>(f)};
}

bool TRuissellement::Record(int dx, int dy) {
  if (pathLength_ <= pathLimit_) {
    // Packs a unit move into one byte, so dx and dy must lie in -1..1: (-1, 1) becomes 2 and (1,
    // -1) becomes 32. CarvePath undoes this.
    path_[pathLength_] = static_cast<std::uint8_t>((dx + 1) * 16 + (dy + 1));
    ++pathLength_;
  }
  return pathLength_ <= pathLimit_;
}

void TRuissellement::TraceDrop(int x, int y, int z) {
  pathLength_ = 1;
  if (FlowCount(x, y) != 0) {
    FollowFlow(x, y);
    return;
  }
  while (!Edge(x, y)) {
    Best best{32767.0f, x, y, z};
    for (int dx = -5; dx <= 5; ++dx)
      for (int dy = -5; dy <= 5; ++dy) {
        const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        // The far search picks a target more than 2 and at most 5 cells away; the loop below then
        // walks toward it in shorter steps.
        if (d > 2.0f && d <= 5.0f) ProbeCell(x + dx, y + dy, z, 1.0f / std::sqrt(d), x, y, nullptr, best);
      }
    if (best.score >= 0) {  // nothing lower within reach
      MarkSink(x, y);
      CarvePath();
      return;
    }
    const int tx = best.x, ty = best.y;
    while (FlowCount(tx, ty) != 0 || std::abs(tx - x) > 1 || std::abs(ty - y) > 1) {
      double direction[2] = {static_cast<double>(tx - x), static_cast<double>(ty - y)};
      const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1]);
      if (length != 0) {
        direction[0] /= length;
        direction[1] /= length;
      }
      Best step{32767.0f, x, y, z};
      // Draws 1 or 2 with about equal chance: a step to a touching cell, or a stride to the ring
      // two cells out.
      const int k = static_cast<int>(KorRand() * 0.000061037 + 1);
      if (k == 1) {
        for (const Offset& o : kNeighbours) ProbeCell(x + o.dx, y + o.dy, z, o.weight, x, y, direction, step);
        if (step.score >= 0) {
          MarkSink(x, y);
          CarvePath();
          return;
        }
        // A full path drops the whole trace: returning without CarvePath leaves altitudes and flow
        // counts as they were.
        if (!Record(step.x - x, step.y - y)) return;
        // Numbers the cells in walking order, starting at 2, so that FollowFlow can later find the
        // next cell of the same path.
        step_[Index(x, y)] = static_cast<std::int16_t>(pathLength_);
        x = step.x;
        y = step.y;
        z = step.z;
      } else if (k == 2) {
        for (const Offset& o : kRing) ProbeCell(x + o.dx, y + o.dy, z, o.weight, x, y, direction, step);
        if (step.score >= 0) {
          MarkSink(x, y);
          CarvePath();
          return;
        }
        const int x0 = x, y0 = y, dx = step.x - x0, dy = step.y - y0;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        for (int s = 1; s <= steps; ++s) {
          const int px = x, py = y;
          // Splits the stride into unit moves that Record can pack: an offset of (2, 1) becomes
          // (1, 0) and then (1, 1).
          x = x0 + s * dx / steps;
          y = y0 + s * dy / steps;
          if (FlowCount(x, y) == kSink) {
            CarvePath();
            return;
          }
          if (!Record(x - px, y - py)) return;
          if (FlowCount(x, y) != 0) {
            FollowFlow(x, y);
            return;
          }
          step_[Index(px, py)] = static_cast<std::int16_t>(pathLength_);
        }
        z = step.z;
      }
      if (FlowCount(x, y) != 0) {
        FollowFlow(x, y);
        return;
      }
    }
  }
  CarvePath();
}

void TRuissellement::FollowFlow(int x, int y) {
  // Filling the whole history with the entry cell overwrites what the last drop left and bars a
  // return to this cell. The ten latest cells are skipped by TestFlowCell, which breaks short
  // loops.
  for (auto& r : recent_) {
    r[0] = x;
    r[1] = y;
  }
  if (FlowCount(x, y) == kSink) return;
  cur_ = StepIndex(x, y);
  while (!Edge(x, y)) {
    blocked_ = false;
    found_ = false;
    flowBest_ = 32767;
    for (const auto& o : kFlowOrder) TestFlowCell(x + o[0], y + o[1]);
    if (blocked_ || FlowCount(x, y) == kSink || flowBest_ == 32767) {
      CarvePath();
      return;
    }
    for (int i = 9; i > 0; --i) {
      recent_[i][0] = recent_[i - 1][0];
      recent_[i][1] = recent_[i - 1][1];
    }
    recent_[0][0] = x;
    recent_[0][1] = y;
    if (!Record(chosenX_ - x, chosenY_ - y)) return;
    x = chosenX_;
    y = chosenY_;
    cur_ = StepIndex(x, y);
  }
  CarvePath();
}

void TRuissellement::TestFlowCell(int X, int Y) {
  for (const auto& r : recent_)
    if (r[0] == X && r[1] == Y) return;
  if (X < 0 || Y < 0 || X >= w_ || Y >= h_) {
    blocked_ = true;
    return;
  }
  const int v = FlowCount(X, Y);
  if (v == 0) return;
  if (v == kSink) {
    blocked_ = true;
    return;
  }
  const int s = StepIndex(X, Y);
  if (!found_ && s != 0 && -v < flowBest_) {  // the most travelled cell wins
    flowBest_ = -v;
    chosenX_ = X;
    chosenY_ = Y;
  }
  // The cell that continues the path by number beats the most travelled one: from step 7, a
  // neighbour at step 8 wins over one at step 3 with far more flow. As cur_ moves on at once,
  // neighbours tested later are compared with step 9.
  if (s == cur_ + 1) {
    found_ = true;
    flowBest_ = -32767;
    cur_ = s;
    chosenX_ = X;
    chosenY_ = Y;
  }
}

void TRuissellement::CarvePath() {
  int x = startX_, y = startY_;
  int px = x, py = y, pz = terrain_->GetAltitude(x, y);
  for (int i = 1; i < pathLength_; ++i) {
    if (FlowCount(x, y) == kSink) return;
    std::int16_t& count = flow_[Index(x, y)];
    // Saturating here keeps a busy channel from reaching the value that marks a sink.
    if (count < kMostFlow) ++count;
    x += path_[i] / 16 - 1;
    y += path_[i] % 16 - 1;
    const int z = terrain_->GetAltitude(x, y);
    // Each cell falls to the level its successor had before this walk changes it: 50, 45, 40
    // becomes 45, 40, 40. A rise ahead leaves the cell as it is, and the last cell is not lowered.
    if (pz > z) terrain_->SetAltitude(px, py, z);
    px = x;
    py = y;
    pz = z;
  }
}
