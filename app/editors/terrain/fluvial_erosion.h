#pragma once
// Erosion by run-off: drops start on a jittered grid, search downhill, walk
// toward a lower cell with some momentum, prefer the channels earlier drops
// carved, join a flow when they meet one, and carve their path so every cell
// of it falls to the level of the cell after it. One object serves all the
// runs of one press of the tool: the flow counts persist from run to run.
// GUI thread only.
#include <cstdint>
#include <memory>

#include "engine/geometry/terrain.h"

class TRuissellement {
 public:
  static constexpr int kMaxPathMoves = 32000;
  static constexpr int kSink = 32000;            // flow count of a cell where a drop found nothing lower
  static constexpr int kMostFlow = kSink - 1;     // counting saturates below the sink mark

  // Takes the size and the rock softness; a block that cannot be had is
  // reported and the later ones are not tried (Run then does nothing).
  // pathLimit below kMaxPathMoves shortens the longest drop.
  explicit TRuissellement(Terrain* terrain, int pathLimit = kMaxPathMoves);
  ~TRuissellement();
  TRuissellement(const TRuissellement&) = delete;
  TRuissellement& operator=(const TRuissellement&) = delete;

  // One run over the whole terrain; strength 0 keeps the softness's blend.
  // Neither border nor clusters are prepared.
  void Run(unsigned strength);

  bool Valid() const { return path_ != nullptr; }
  // Made for a terrain of this size.
  bool Fits(const Terrain& terrain) const {
    return static_cast<int>(terrain.width) == w_ && static_cast<int>(terrain.height) == h_;
  }
  int DropDensity() const { return dropDensity_; }
  int FlowWeight() const { return flowWeight_; }
  int FlowCount(int x, int y) const { return flow_[Index(x, y)]; }
  int StepIndex(int x, int y) const { return step_[Index(x, y)]; }

  // The grid of drops of one run: n bands across x, per across y.
  struct DropGrid {
    int n, per;
    float blend;
  };
  static DropGrid DropsFor(int width, int height, int density, unsigned strength, float softness);

 private:
  struct Best {
    float score;
    int x, y, z;
  };
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x);
  }
  bool Edge(int x, int y) const { return x == 0 || y == 0 || x == w_ - 1 || y == h_ - 1; }
  void TraceDrop(int x, int y, int z);
  void FollowFlow(int x, int y);
  void TestFlowCell(int X, int Y);
  void ProbeCell(int X, int Y, int z, float weight, int x0, int y0, const double* direction, Best& best);
  bool Record(int dx, int dy);  // false when the path is full: the drop ends
  void CarvePath();
  void MarkSink(int x, int y) { flow_[Index(x, y)] = kSink; }

  Terrain* terrain_;
  std::unique_ptr<Terrain> snapshot_;
  int dropDensity_ = 100;
  int flowWeight_ = 0;
  std::unique_ptr<std::int16_t[]> flow_;
  std::unique_ptr<std::int16_t[]> step_;
  std::unique_ptr<std::uint8_t[]> path_;
  int w_, h_;
  int pathLimit_;
  int pathLength_ = 1;
  int startX_ = 0, startY_ = 0;
  // FollowFlow's state while it tests the neighbours.
  int recent_[10][2] = {};
  bool blocked_ = false, found_ = false;
  int flowBest_ = 32767, chosenX_ = 0, chosenY_ = 0, cur_ = 0;
};
