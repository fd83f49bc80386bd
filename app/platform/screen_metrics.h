#pragma once
// What the program measures of the display, behind one seam so that tests
// fix it: the Qt context reads the primary screen, the headless one answers
// a 1024 x 768 display at 96 dpi with a 16-pixel font.
struct ScreenMetrics {
  int width = 1024, height = 768;               // the whole screen
  int clientWidth = 1024, clientHeight = 749;   // a full-screen window's client area
  int logicalDpi = 96;
  int fontHeight = 16;                           // the default font's line height
  bool paletteDisplay = false;                   // 8 bits per pixel or fewer
  int frameWidth = 4;                            // a sizing frame, each side
  int smallCaption = 15;                         // a tool window's caption
};

// The installed context's metrics, unless a test fixed them.
ScreenMetrics CurrentScreenMetrics();
// Fixes the metrics (null: the context's again).
void OverrideScreenMetrics(const ScreenMetrics* metrics);
