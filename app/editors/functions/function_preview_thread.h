#pragma once
// The background render of a function preview (TPreviewThread): a private
// copy of the function and of the picture, its row counter the function's.
#include <cstdint>

#include "app/editors/functions/preview_thread.h"
#include "engine/materials/fonction3d.h"

using FunctionPreviewBlock = PreviewBlock;

class TUpdateFunctionThread final : public TPreviewThread {
 public:
  // The lowest priority, below the drawing thread's.
  static constexpr int kNiceLevel = 10;

  TUpdateFunctionThread(const Fonction3D& function, const TDib24& picture, Post post, int niceLevel = kNiceLevel);

  // The private copies; read them only once the thread has ended.
  const Fonction3D& Function() const;
  const TDib24& Picture() const;
};
