#pragma once
// The background render of a function preview: a private copy of the
// function and of the picture, rendered ten rows at a time from the top.
// After each block the thread posts a copy of the picture with the rows
// still to do; the owner takes it on its own thread (FunctionPreview).
// Stopping is cooperative: the request is tested before each block, row
// and pixel, and a stopped thread posts nothing more.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "engine/foundation/dib24.h"
#include "engine/materials/fonction3d.h"

struct FunctionPreviewBlock {
  std::uint64_t thread = 0;  // the serial of the thread that rendered it
  std::int16_t rows = 0;     // the rows still to render after it
  TDib24 picture{0, 0};
};

class TUpdateFunctionThread {
 public:
  static constexpr int kSize = 100;
  static constexpr int kBlockRows = 10;
  static constexpr int kNiceLevel = 10;
  // Called on the preview thread after each block.
  using Post = std::function<void(FunctionPreviewBlock&&)>;
  // Called on the preview thread before each pixel (stored row, column).
  using PixelProbe = std::function<void(int row, int column)>;

  TUpdateFunctionThread(const Fonction3D& function, const TDib24& picture, Post post, int niceLevel = kNiceLevel);
  // Stops a running render and waits for it.
  ~TUpdateFunctionThread();
  TUpdateFunctionThread(const TUpdateFunctionThread&) = delete;
  TUpdateFunctionThread& operator=(const TUpdateFunctionThread&) = delete;

  // Before Start only.
  void SetPixelProbe(PixelProbe probe) { probe_ = std::move(probe); }
  void Start();
  void Terminate() { stop_.store(true); }
  bool StopRequested() const { return stop_.load(); }
  // Started and not yet returned from its render.
  bool Running() const { return running_.load(); }
  void TerminateAndWait();
  // Waits for the render to end by itself.
  void Wait();
  std::uint64_t Serial() const { return serial_; }
  // The private copies; read them only once the thread has ended.
  const Fonction3D& Function() const { return function_; }
  const TDib24& Picture() const { return picture_; }

 private:
  void Run();

  Fonction3D function_;
  TDib24 picture_;
  Post post_;
  PixelProbe probe_;
  int niceLevel_;
  std::uint64_t serial_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  std::thread thread_;
};
