// The render loop: rows to disk, or progressive passes into the main view
// or the display picture, and the record of a stop.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/render/anti_alias_pass.h"
#include "app/render/display_picture.h"
#include "app/render/last_render_state.h"
#include "app/render/motion_blur.h"
#include "app/render/render_job.h"
#include "app/render/render_overlay.h"
#include "app/render/render_progress.h"
#include "app/render/render_sampler.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/out_of_memory.h"
#include "engine/foundation/paysage.h"

namespace {
// Samples are 16 bits wide and saturate: 300 becomes 255, where a bare cast would wrap to 44.
std::uint8_t Clamp(std::uint16_t v) { return static_cast<std::uint8_t>(std::min<int>(v, 255)); }

// Within 30 (red), 30 (green) and 60 (blue) of one another.
bool Agree(const CLR (&n)[4]) {
  // The difference between the largest and smallest value of one channel. Reds of 100, 110, 125
  // and 130 spread by 30 and still agree; 131 in place of 130 would not.
  auto spread = [&](auto channel) {
    int lo = 255, hi = 0;
    for (const CLR& c : n) lo = std::min<int>(lo, c.*channel), hi = std::max<int>(hi, c.*channel);
    return hi - lo;
  };
  return spread(&CLR::r) <= 30 && spread(&CLR::g) <= 30 && spread(&CLR::b) <= 60;
}

// The cast drops the fraction: 10, 11, 11 and 11 give 10.75 and so 10.
CLR Average(const CLR (&n)[4]) {
  auto mean = [&](auto channel) {
    return static_cast<std::uint8_t>((n[0].*channel + n[1].*channel + n[2].*channel + n[3].*channel) * 0.25);
  };
  CLR c;
  c.b = mean(&CLR::b), c.g = mean(&CLR::g), c.r = mean(&CLR::r);
  return c;
}
}  // namespace

// The stop flag is cleared before either path runs, and RecordStop follows both, so a finished
// render also withdraws an earlier stop record.
void RenderJob::RenderLoop() {
  stopped_ = false;
  if (saving_)
    RenderToDisk();
  else
    RenderProgressive();
  RecordStop();
}

void RenderJob::SampleCell(std::int32_t x, std::int32_t y, CLR& cell) {
  CLRINT c;
  sampler_.Sample(x, y, c, info_, draw_, cameras_);
  cell.b = Clamp(c.b), cell.g = Clamp(c.g), cell.r = Clamp(c.r);
}

// Three row buffers roll through the loop: sampled holds row r, previous row r - 1 and before row
// r - 2. A row is anti-aliased and written only when the one above it has been sampled, or after
// the loop for the last, so the whole picture is never held in memory.
void RenderJob::RenderToDisk() {
  const TEnvironment& env = EngineEnvironment();
  const bool standard = env.quality.antialiasStandard != 0;
  const std::size_t width = static_cast<std::size_t>(right_ - left_ + 1);
  std::vector<CLR> sampled(width), previous(width), before(width);
  const std::int32_t first = resuming_ ? resumeStart_.row : low_;
  bool previousSampled = false, beforeSampled = false;

  // Anti-aliases row (in place) between its lower and upper rows.
  auto antiAlias = [&](std::vector<CLR>& row, std::int32_t r, const std::vector<CLR>* below,
                       const std::vector<CLR>* above) {
    const SuperiorSamplingOff oneRayPerSample(EngineEnvironment().quality);
    if (cameras_) SetMotionBlurCameras(scene_, draw_, cameras_, false);
    for (std::size_t i = 0; i < width; ++i) {
      // The row is changed in place, so the left neighbour has already been anti-aliased while the
      // right one has not. Beyond either end the pixel stands in for its neighbour.
      const CLR& left = row[i == 0 ? 0 : i - 1];
      const CLR& right = row[i + 1 < width ? i + 1 : i];
      const CLR lower = below ? (*below)[i] : row[i];
      const CLR upper = above ? (*above)[i] : row[i];
      antiAliaser_->AntiAliasPixel(row[i], left, right, lower, upper, r, left_ + static_cast<std::int32_t>(i));
      if (host_.KeyDown(Key::Escape)) return false;
    }
    return true;
  };
  auto write = [&](const std::vector<CLR>& row, std::int32_t r) {
    // Rows are numbered from the area's low edge, and rows at or above the writer's height serve
    // only as neighbours. With low 5, high 12 and height 7, row 12 has index 7: it is sampled but
    // not written.
    if (writer_ && r - low_ < writer_->Height()) writer_->WriteRow(row.data(), r - low_);
  };

  for (std::int32_t r = first; r <= high_; ++r) {
    // Set again for each row because antiAlias sets the cameras with false as the last argument.
    if (cameras_) SetMotionBlurCameras(scene_, draw_, cameras_, standard);
    for (std::int32_t x = left_; x <= right_; ++x) {
      SampleCell(x, r, sampled[static_cast<std::size_t>(x - left_)]);
      if (host_.KeyDown(Key::Escape)) {
        stopped_ = true, stopRow_ = r;
        return;
      }
    }
    if (standard && previousSampled && !antiAlias(previous, r - 1, beforeSampled ? &before : nullptr, &sampled)) {
      stopped_ = true, stopRow_ = r;
      return;
    }
    host_.PumpMessages();
    if (previousSampled) write(previous, r - 1);
    // The two swaps rotate the buffers without copying: before gets r - 1, previous gets r, and
    // sampled gets the oldest row's buffer to overwrite.
    std::swap(before, previous);
    std::swap(previous, sampled);
    beforeSampled = previousSampled;
    previousSampled = true;
    if (!animation_) {
      // The added 3 keeps p above zero on the first row, as the rate divides by it. The rate is in
      // minutes per percent: at 50% after 120 seconds it is 0.04, which leaves 2 minutes.
      const double p = static_cast<double>(r - low_ + 3) * 100 / (high_ - low_ + 3);
      const double rate = Seconds() / (60 * p);
      host_.SetStatusText(
          DiskStatusText(static_cast<double>(r - low_ + 1) * 100 / (high_ - low_ + 1), (100 - p) * rate));
    }
  }
  // No further row follows to trigger the last one, so it is finished here. The flag is false only
  // if the loop had no rows at all.
  if (previousSampled) {
    // The last row is its own upper neighbour.
    if (standard && !antiAlias(previous, high_, beforeSampled ? &before : nullptr, nullptr)) {
      stopped_ = true, stopRow_ = high_;
      return;
    }
    write(previous, high_);
  }
}

// Fills every 2k-th cell of row y, starting at x, and returns true only when Escape stopped it. A
// row below the area counts as done. With optimised set, a cell whose four neighbours agree takes
// their average and is not sampled at all.
bool RenderJob::RenderBlockRow(std::int32_t y, std::int32_t x, std::int32_t k, bool optimised, bool centre) {
  if (y < low_) return false;
  for (std::int32_t u = x; u <= right_; u += 2 * k) {
    CLR& cell = Cell(u, y);
    bool interpolated = false;
    // All four neighbours must lie inside the area. Centre cells use the diagonal ones and start k
    // columns in, so only the other kind has to check its left side.
    if (optimised && u + k <= right_ && y - k >= low_ && y + k <= high_ && (centre || u - k >= left_)) {
      CLR n[4];
      if (centre) {
        n[0] = Cell(u - k, y - k), n[1] = Cell(u + k, y - k), n[2] = Cell(u + k, y + k), n[3] = Cell(u - k, y + k);
      } else {
        n[0] = Cell(u, y - k), n[1] = Cell(u, y + k), n[2] = Cell(u - k, y), n[3] = Cell(u + k, y);
      }
      if (Agree(n)) cell = Average(n), interpolated = true;
    }
    if (!interpolated) SampleCell(u, y, cell);
    // The key is read after the cell is stored, so a stop never leaves a cell half done.
    if (host_.KeyDown(Key::Escape)) return true;
  }
  host_.PumpMessages();
  return false;
}

// Samples a grid of every 16th cell first, then halves the spacing in passes with k = 8, 4, 2 and
// 1 until each cell has its own value. Rows run from high_ down to low_. Each finished row is
// shown at once as blocks, which later passes refine.
void RenderJob::RenderProgressive() {
  const TEnvironment& env = EngineEnvironment();
  workWidth_ = static_cast<std::size_t>(right_ - left_ + 1);
  const std::size_t rows = static_cast<std::size_t>(std::max(0, high_ - low_ + 1));
  const std::size_t bytes = workWidth_ * rows * sizeof(CLR);
  // The empty cases come first because the next test divides by rows. Dividing the product back to
  // the width shows whether the multiplication overflowed.
  if (right_ < left_ || rows == 0 || bytes / sizeof(CLR) / rows != workWidth_ || bytes > MemoryBlock::kMaxSize ||
      !workBlock_.Allocate(bytes)) {
    // Nothing is drawn and nothing recorded; the texts say "Stopped".
    MessageOutOfmemory();
    // The extra flag makes RecordStop return early and leave the previous record as it was.
    stopped_ = noWorkPicture_ = true;
    return;
  }
  cells_ = static_cast<CLR*>(workBlock_.Lock());

  // The preparation checked the start against this area.
  std::int32_t step = resuming_ ? resumeStart_.step : 16;
  shift_ = resuming_ ? resumeStart_.shift : 4;
  if (resuming_) CopyDisplayBack();
  const std::int32_t x0 = left_;
  std::int32_t y0 = resuming_ ? resumeStart_.row : high_;
  rate_ = 0;

  if (step >= 16) {
    for (std::int32_t y = y0; y >= low_; y -= 16) {
      if (RenderBlockRow(y, x0, 8, false, false)) {
        stopped_ = true, stopStep_ = 16, stopRow_ = y;
        return;
      }
      // One sampled row stands for up to 16 display rows, cut off at the low edge.
      CopyRows(y, std::max(y - 15, low_), y);
    }
    y0 = high_;
    step = 8;
  }
  for (std::int32_t k = step; k >= 1; k /= 2) {
    --shift_;
    // Averaging starts only in the last pass, where the neighbours are one cell away.
    if (k == 1 && env.quality.optimizeLastPass) optimised_ = true;
    for (std::int32_t y = y0; y >= low_; y -= 2 * k) {
      const bool lowerInside = y - 2 * k >= low_;
      // The centres come first because the other two rows use them as neighbours. The row at y
      // also needs the centres of the block above, so the topmost row is always sampled; the rows
      // at y - k need the grid row at y - 2k.
      const bool escape = RenderBlockRow(y - k, x0 + k, k, optimised_ && lowerInside, true) ||
                          RenderBlockRow(y, x0 + k, k, optimised_ && y + k <= high_, false) ||
                          RenderBlockRow(y - k, x0, k, optimised_ && lowerInside, false);
      if (escape) {
        stopped_ = true, stopStep_ = k, stopRow_ = y;
        return;
      }
      CopyRows(y, std::max(y - k + 1, low_), y);
      if (y - k >= low_) CopyRows(y - k, std::max(y - 2 * k + 1, low_), y - k);
      if (!animation_) ShowPassProgress(k, y);
      if (!intoMainView_) CheckSpace();
    }
    // Only the first pass of a resumed render starts part of the way down; the following ones
    // cover the full height.
    y0 = high_;
  }
  if (env.quality.antialiasStandard) AntiAliasPass(y0);
}

// Works in place from the top down, so the left and upper neighbours are already anti-aliased
// while the right and lower ones are not. At the edges the pixel is its own neighbour.
void RenderJob::AntiAliasPass(std::int32_t fromRow) {
  if (!intoMainView_ && !animation_) host_.SetControlText(10386, "Anti-aliasing");
  const SuperiorSamplingOff oneRayPerSample(EngineEnvironment().quality);
  if (cameras_) SetMotionBlurCameras(scene_, draw_, cameras_, false);
  for (std::int32_t y = fromRow; y >= low_; --y) {
    for (std::int32_t x = left_; x <= right_; ++x) {
      const CLR left = Cell(std::max(x - 1, left_), y), right = Cell(std::min(x + 1, right_), y);
      const CLR below = Cell(x, std::max(y - 1, low_)), above = Cell(x, std::min(y + 1, high_));
      antiAliaser_->AntiAliasPixel(Cell(x, y), left, right, below, above, y, x);
      if (host_.KeyDown(Key::Escape)) {
        // Step 0 marks a stop in this pass, after all the sampling passes.
        stopped_ = true, stopStep_ = 0, stopRow_ = y;
        return;
      }
    }
    CopyRows(y, y, y);
    if (!animation_) ShowAntiAliasProgress(y);
    host_.PumpMessages();
  }
}

void RenderJob::ShowPassProgress(std::int32_t k, std::int32_t y) {
  const double p = PassProgress(k, y, low_, high_);
  // The rate is minutes per percent and is measured only up to 6.25%, after which it stays fixed;
  // a resumed render measures it each time. With 30 seconds at 5% it is 0.1, so at 50% there are 5
  // minutes left, or 3 with the last pass optimised.
  if (p <= 6.25 || resuming_) rate_ = Seconds() / (60 * p);
  double left = (100 - p) * rate_;
  if (EngineEnvironment().quality.optimizeLastPass) left *= 0.6;
  if (intoMainView_) {
    // The pass number counts up as shift_ falls: 2 for k = 8, up to 5 for k = 1.
    host_.SetStatusText(PassStatusText(5 - shift_, p, left));
  } else {
    host_.SetControlText(10085, PercentText(p));
    host_.SetControlText(120, TimeLeftText(left));
  }
}

void RenderJob::ShowAntiAliasProgress(std::int32_t y) {
  const double p = AntiAliasProgress(y, low_, high_);
  if (intoMainView_) {
    host_.SetStatusText(AntiAliasStatusText(p));
  } else {
    host_.SetControlText(10387, "Anti-aliasing :");
    host_.SetControlText(10085, PercentText(p));
    host_.SetControlText(120, " ");
    host_.SetControlText(10386, " ");
  }
}

// Space hides or shows the pilot once it is let go.
void RenderJob::CheckSpace() {
  // The render waits here while the key is held, so one press toggles once, and pumping messages
  // meanwhile lets the release arrive.
  if (!host_.KeyDown(Key::Space)) return;
  while (host_.KeyDown(Key::Space)) host_.PumpMessages();
  host_.ShowPilot(!host_.PilotVisible());
  host_.InvalidateDisplay();
  host_.UpdatePilot();
}

// Display rows for work rows first..last, all showing work row workRow, each
// column the cell at the start of its block of 2^F.
void RenderJob::CopyRows(std::int32_t workRow, std::int32_t first, std::int32_t last) {
  DisplayPicture& display = host_.Display();
  if (!display.HasPicture() || first > last) return;
  const std::int32_t width = display.Width(), height = display.Height();
  const std::uint32_t stride = DisplayPicture::RowBytes(width);
  BlockLock lock(display.Block());
  auto* bits = lock.As<std::uint8_t>();
  const CLR* source = &Cell(left_, workRow);
  // Rounds down to the start of the block: with shift_ 3, a column 13 cells from the left edge
  // shows cell 8.
  auto column = [&](std::int32_t c) { return ((c - left_) >> shift_) << shift_; };
  if (intoMainView_) {
    // In the main view, work rows and columns are picture coordinates, so they are only clipped to
    // the picture.
    const std::int32_t lo = std::max(first, 0), hi = std::min(last, height - 1);
    const std::int32_t right = std::min(right_, width - 1);
    for (std::int32_t y = lo; y <= hi; ++y) {
      std::uint8_t* row = bits + static_cast<std::size_t>(y) * stride;
      for (std::int32_t x = std::max(left_, 0); x <= right; ++x) {
        const CLR& c = source[column(x)];
        row[3 * x] = c.b, row[3 * x + 1] = c.g, row[3 * x + 2] = c.r;
      }
    }
    if (lo <= hi) host_.DrawMainViewRows(lo, hi);
    return;
  }
  const double s = displayFactor_;
  const std::int32_t n = last - first + 1;
  // The band starts just after the row where the one below it ends, so neighbouring bands neither
  // overlap nor leave gaps. At factor 0.5 with low 0, work rows 4..7 fill display rows 2 and 3,
  // and rows 0..3 fill 0 and 1. Row 5 alone gives lo 3 and hi 2, so nothing is drawn.
  const std::int32_t lo = std::max(static_cast<std::int32_t>(std::floor((last - low_ - n) * s)) + 1, 0);
  const std::int32_t hi = std::min(static_cast<std::int32_t>(std::floor((last - low_) * s)), height - 1);
  for (std::int32_t y = lo; y <= hi; ++y) {
    std::uint8_t* row = bits + static_cast<std::size_t>(y) * stride;
    for (std::int32_t x = 0; x < width; ++x) {
      // Dividing by the factor finds the source cell: at 0.5, display column 3 shows the cell 6
      // columns from the left edge.
      const std::int32_t c = left_ + static_cast<std::int32_t>(x / s);
      if (c > right_) break;
      const CLR& p = source[column(c)];
      row[3 * x] = p.b, row[3 * x + 1] = p.g, row[3 * x + 2] = p.r;
    }
  }
  if (lo <= hi) host_.DrawDisplayRows(lo, hi);
}

// A resumed render starts from the picture the display kept, cell for cell.
void RenderJob::CopyDisplayBack() {
  DisplayPicture& display = host_.Display();
  if (display.HasPicture()) {
    // The main view's picture holds the area at its own place, while the display picture starts at
    // the area's corner. There is no scaling here, so the cells come back right only from a
    // picture that is not shrunk.
    const std::int32_t dx = intoMainView_ ? 0 : left_, dy = intoMainView_ ? 0 : low_;
    const std::uint32_t stride = DisplayPicture::RowBytes(display.Width());
    BlockLock lock(display.Block());
    const auto* bits = lock.As<std::uint8_t>();
    for (std::int32_t y = low_; y <= high_; ++y) {
      const std::int32_t dyRow = y - dy;
      if (dyRow < 0 || dyRow >= display.Height()) continue;
      const std::uint8_t* row = bits + static_cast<std::size_t>(dyRow) * stride;
      for (std::int32_t x = left_; x <= right_; ++x) {
        const std::int32_t dxColumn = x - dx;
        if (dxColumn < 0 || dxColumn >= display.Width()) continue;
        CLR& c = Cell(x, y);
        c.b = row[3 * dxColumn], c.g = row[3 * dxColumn + 1], c.r = row[3 * dxColumn + 2];
      }
    }
  }
  host_.InvalidateDisplay();
  host_.InvalidateAll();
}

// The rendered rows into the view's picture at their place.
void RenderJob::CopyIntoMainView() { CopyRenderRows(host_.Display(), host_.MainViewPicture(), areaUsed_); }

void RenderJob::RecordStop() {
  LastRenderState& last = CurrentLastRenderState();
  if (!stopped_) {
    last.resumable = 0;
    return;
  }
  // Nothing was rendered, so the record of an earlier stop is left alone.
  if (noWorkPicture_) return;
  const TEnvironment& env = EngineEnvironment();
  // A smaller display picture cannot give the cells back: not resumable.
  const bool shrunk = !intoMainView_ && !saving_ && displayFactor_ < 1;
  // A stop with a render area set can be resumed only if it went into the main view and not to
  // disk. Without an area, both disk and progressive renders can, unless the display picture was
  // shrunk.
  last.resumable = (!scene_.renderAreaSet || (intoMainView_ && !saving_)) && !shrunk ? 1 : 0;
  last.mainView = intoMainView_ ? 1 : 0;
  last.saved = saving_ ? 1 : 0;
  last.stopColumn = left_;
  last.stopRow = stopRow_;
  // The disk path has no passes, so the field keeps its earlier value there.
  if (!saving_) last.passStep = stopStep_;
  last.pictureWidth = env.OutputWidth, last.pictureHeight = env.OutputHeight;
  last.area[0] = left_, last.area[1] = low_, last.area[2] = right_, last.area[3] = high_;
  const PictureRect& rect = host_.Display().DisplayRect;
  last.display[0] = rect.left, last.display[1] = rect.top, last.display[2] = rect.right, last.display[3] = rect.bottom;
  last.quality = env.quality;
  last.areaSet = scene_.renderAreaSet;
  last.elapsedSeconds = static_cast<std::int32_t>(Seconds());
  // Clearing the whole field first leaves the path empty for renders not saved to disk, and no
  // tail of a longer earlier path after a short one.
  std::memset(last.outputPath, 0, sizeof last.outputPath);
  if (saving_) std::snprintf(last.outputPath, sizeof last.outputPath, "%s", scene_.outputPicturePath);
}
