#pragma once
// The key list of a position: a smooth path through the key positions (an
// interpolating cubic B-spline, at rest at both ends, closed in loop mode) and
// a per-frame table of where on the path each frame of the animation lies.
#include <cstdint>
#include <memory>

#include "engine/foundation/frame.h"
#include "engine/foundation/time_variable_param.h"

// Frame rates are held to this range, the range the animation settings allow.
inline constexpr int kMinFramesPerSecond = 1;
inline constexpr int kMaxFramesPerSecond = 1000;

class TPositionList : public TTimeVariableParam<TPositionFrame> {
 public:
  TPositionList();
  TPositionList(const TPositionList&) = default;
  // Copies keys, repeat mode, frame rate, frame table and speed mode, then
  // recomputes the path.
  TPositionList& operator=(const TPositionList& other);
  ~TPositionList() override = default;

  // The base operation, then the path is recomputed.
  bool SetValue(float t, const TPositionFrame& v) override;
  bool ChangeTime(float oldTime, float newTime) override;
  bool DeleteKeyFrame(float t) override;
  // Eases the time in and out when the speed mode is on, then the base lookup.
  bool GetValue(float t, TPositionFrame& out) const override;
  // Frame rate = fps truncated toward zero, held to 1..1000 (NaN gives 1), in
  // the list and every key. The caller recomputes the path afterwards.
  virtual void SetFramesPerSecond(float fps);

  // Recomputes the control points and knots of every key and the frame table.
  void ComputeSpline();
  // Gives every key the list's frame rate, frame table and its own time.
  void TransferUTableToValueList();

  std::int32_t GetFramesPerSecond() const { return framesPerSecond_; }
  std::uint8_t GetSpeedMode() const { return speedMode_; }
  // 0 constant velocity; anything else eases in and out over the animation.
  void SetSpeedMode(std::uint8_t mode) { speedMode_ = mode; }

  const std::shared_ptr<const FrameTable>& GetFrameTable() const { return frameTable_; }
  // trunc(last key time x frame rate) + 2, the length of the table the path
  // needs (2 when the list is empty or its last key is not after 0).
  int ExpectedFrameTableLength() const;
  // Installs a table handed in from outside (a stored camera) when it has
  // ExpectedFrameTableLength() entries; false, nothing changed, otherwise.
  // The keys get it through TransferUTableToValueList.
  bool SetFrameTable(FrameTable table);

 private:
  std::int32_t framesPerSecond_ = 15;
  std::shared_ptr<const FrameTable> frameTable_;
  std::uint8_t speedMode_ = 0;
};

// trunc(lastKeyTime x fps) + 2 at least 2; -1 for a time or rate a list
// refuses (non-finite, beyond kMaxKeyTime, a rate outside 1..1000).
int FrameTableLength(float lastKeyTime, int fps);
