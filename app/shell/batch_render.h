#pragma once
// The parts of a batch render (kor2 -r) that need no window: the render's
// status texts echoed to standard error, the picture's options from the
// name given with -o, and Ctrl+C while the render runs.
#include <cstdio>
#include <string>

#include "app/render/save_last_render.h"

// Echoes status texts to a stream: a text whose whole percent (the text up
// to its first '%') is that of the previous one is not repeated. On a
// terminal each text overwrites the last ('\r'), elsewhere it is a line.
class BatchProgressEcho {
 public:
  BatchProgressEcho(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}
  void Show(const std::string& text);
  // Ends the terminal's open line.
  void End();

 private:
  std::FILE* out_;
  bool terminal_;
  bool lineOpen_ = false;
  std::string lastStep_;
};

// The options a picture named with -o is written with: its extension's
// format (nameFormat from PictureFormatOfName; -1 keeps the scene's), JPEG
// at 24 bits and GIF at 8, the scene's other values.
PictureFileOptions OutputPictureOptions(int nameFormat, PictureFileOptions scene);

// While a render runs, the first SIGINT is one press of Escape (the render
// stops at its next poll and the run goes on to save); any other SIGINT
// ends the process as it would without a handler.
void InstallBatchInterrupt();
void SetBatchRenderRunning(bool running);
