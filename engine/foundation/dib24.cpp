/*
 * Builds, copies, fills and displays a 24-bit picture whose pixels live in a lockable memory
 * block. The header in info holds the dimensions and the block size is computed from them, so info
 * is set before the block is allocated. Pixels are reached by locking, through AccesDib24 or
 * BlockLock. A failed allocation keeps the dimensions but leaves no pixels, which is why drawing
 * and filling test the pointer first.
 */
#include "engine/foundation/dib24.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/drawing_surface.h"
#include "engine/foundation/out_of_memory.h"

namespace {
void FillInfo(BitmapInfo& info, int width, int height) {
  info = BitmapInfo{};
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  const std::size_t size = PixelBuffer24::ByteSizeFor(width, height);
  // Beyond 32 bits the block cannot be had anyway; keep the field saturated.
  info.bmiHeader.biSizeImage = size > 0xffffffffu ? 0xffffffffu : static_cast<std::uint32_t>(size);
}

// The largest side whose row size stays an int; larger pictures cannot be allocated.
constexpr int kMaxSide = (0x7fffffff - 3) / 3;
}  // namespace

TDib24::TDib24(int width, int height) {
  // The limit is 715827881 pixels: 2147483643 bytes a row, which still fits an int after rounding
  // up to a multiple of four.
  width = std::clamp(width, 0, kMaxSide);
  height = std::max(height, 0);
  FillInfo(info, width, height);
  const std::size_t size = PixelBuffer24::ByteSizeFor(width, height);
  if (size > 0 && !bits.Allocate(size)) MessageOutOfmemory();
}

TDib24::TDib24(const TDib24& other) : info(other.info) { CopyPixelsOf(other); }

TDib24& TDib24::operator=(const TDib24& other) {
  // Freeing first would leave nothing to copy from when other is this picture.
  if (this == &other) return *this;
  bits.Free();
  info = other.info;
  CopyPixelsOf(other);
  return *this;
}

TDib24::~TDib24() = default;  // the block frees its bytes

void TDib24::CopyPixelsOf(const TDib24& other) {
  // Sized from this picture's own header, which both callers have already copied from other.
  const std::size_t size = PixelBuffer24::ByteSizeFor(Width(), Height());
  if (size == 0) return;
  if (!bits.Allocate(size)) {
    MessageOutOfmemory();
    return;
  }
  BlockLock from(other.bits), to(bits);
  if (from.Bytes() && other.bits.Size() >= size) std::memcpy(to.Bytes(), from.Bytes(), size);
}

void TDib24::SetToDevice(DrawingSurface* surface) const {
  if (!surface) return;
  AccesDib24 access(*this);
  if (!access.GetBits()) return;
  surface->DrawRows(0, 0, Width(), Height(), access.GetBits(), Stride(), false);
}

void TDib24::Fill(std::uint8_t value) {
  AccesDib24 access(*this);
  if (access.GetBits()) std::memset(access.GetBits(), value, bits.Size());
}

void TDib24::Blanc() { Fill(255); }
void TDib24::Gris() { Fill(192); }
void TDib24::Noir() { Fill(0); }

AccesDib24::AccesDib24(const TDib24& dib)
    : block_(dib.bits),
      bytes_(static_cast<std::uint8_t*>(dib.bits.Lock())),
      width_(dib.Width()),
      height_(dib.Height()) {}

// Pairs with the Lock in the constructor. block_ is a reference, so the picture must outlive this
// object.
AccesDib24::~AccesDib24() { block_.Unlock(); }

PixelBuffer24 AccesDib24::Buffer() const {
  if (!bytes_) return PixelBuffer24{};
  return PixelBuffer24{width_, height_, bytes_};
}
