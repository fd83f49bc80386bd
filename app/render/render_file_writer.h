#pragma once
// TEcrireImage: a picture produced row by row over a long time, maybe across
// an interruption. Rows go to the work file "LASTDRAW.$$$" in the program's
// folder, raw: width and height (int32, little-endian), then height rows of
// a 24-bit bitmap's size (blue, green, red, padded to four bytes), row 0 the
// bottom one. Finish (or the destructor) converts the work file into the
// output picture and deletes it. The output is written through a temporary
// file: until a conversion succeeds, the previous picture at that path stays
// and so does the work file, with the companion record (render_companion.h)
// that lets a resume or the start-up recovery take it over.
//
// The work file is held under an exclusive lock (flock) while a writer is
// active: a second writer, in this process or another, is refused.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/colour.h"

class PictureWriter;
struct RenderCompanion;

class TEcrireImage {
 public:
  // Sizes a work file may hold.
  static constexpr std::int32_t kLargestSide = 32000;

  // resume: rows are written at their places into a work file prepared
  // first: the companion's rows when it names this render, else the rows of
  // the output picture when it has this size, else zeros. reopen: takes
  // over the work file as a crash left it (its own width and height) for
  // conversion; the other sizes are then ignored. companion, when given, is
  // written beside the work file and names the render for a later resume.
  // A writer that cannot start shows its message and stays inert.
  TEcrireImage(std::int32_t width, std::int32_t height, const std::string& outputPath, std::int32_t depth,
               std::int32_t format, std::int32_t quality, bool dither, bool resume, bool reopen,
               const RenderCompanion* companion = nullptr);
  ~TEcrireImage();
  TEcrireImage(const TEcrireImage&) = delete;
  TEcrireImage& operator=(const TEcrireImage&) = delete;

  bool Active() const { return descriptor_ >= 0; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::int32_t RowSize() const { return rowSize_; }
  // 24, or 8 once an 8-bit conversion ran.
  std::int32_t Bits() const { return bits_; }
  // The complete rows a resume took from the companion's work file; -1 when
  // the resume started from the output picture or zeros (or none ran).
  std::int32_t AdoptedRows() const { return adoptedRows_; }

  // Row row of width pixels from the picture's first column, at its place in
  // the work file. False for an inert writer, a row outside the picture, or
  // a failed write.
  bool WriteRow(const CLR* pixels, std::int32_t row);

  // Converts the work file into the output and deletes both files; true
  // then. A failed conversion shows 50101 with the output's path (or its own
  // box) and keeps the work file and its companion. Later calls and the
  // destructor do nothing.
  bool Finish();

  // The 8-bit conversion: both quantizer passes over the work file's rows.
  bool QuantizeAndWrite();

 private:
  bool Open(bool reopen);
  bool Adopt(const RenderCompanion& companion);
  bool PrepareResume();
  // Writes the header and makes the file hold rows rows of zeros past it.
  bool ZeroRows(std::int32_t rows);
  bool ReadRow(std::int32_t row, std::uint8_t* out) const;
  bool WriteRows();
  void Fail(const std::string& shownPath);
  void Release(bool removeFiles);

  // Its own, apart from other writes' (held apart so that this header
  // names no picture-writer type).
  std::unique_ptr<PictureWriter> pictureWriter_;
  PictureWriter& writer_;
  std::int32_t width_ = 0, height_ = 0;
  std::int32_t bits_ = 24;
  std::int32_t rowSize_ = 0;
  int descriptor_ = -1;
  std::string workPath_;
  std::string outputPath_;
  bool begun_ = false;
  std::int32_t adoptedRows_ = -1;
  std::vector<std::uint8_t> rowBytes_;
};

// The row size of a 24-bit bitmap of width pixels.
std::int32_t WorkFileRowSize(std::int32_t width);
// Whether another writer holds the work file at path (its exclusive lock).
bool WorkFileLockedElsewhere(const std::string& path);
// Reads the width and height of the work file at path; false when the file
// is shorter than its header or a side lies outside 1..32000.
bool ReadWorkFileHeader(const std::string& path, std::int32_t& width, std::int32_t& height);

// A killed render of scenePath at width x height whose work file a resume
// can adopt: the work file is not locked, its header has these sizes, and
// its companion names the scene with a render area inside its picture. The
// companion and the count of complete rows on disk (at most height) are
// given back.
bool FindAdoptableRender(const std::string& scenePath, std::int32_t width, std::int32_t height,
                         RenderCompanion& companion, std::int32_t& keptRows);
// The size of the killed render of scenePath whose work file a resume could
// adopt at that size, and its companion; false when there is none.
bool FindKilledRender(const std::string& scenePath, std::int32_t& width, std::int32_t& height,
                      RenderCompanion& companion);
