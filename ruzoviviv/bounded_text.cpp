/*
 * Checks the limit before touching the text, so a refused piece leaves it unchanged.
 */
#include "ruzoviviv/bounded_text.h"

bool BoundedText::Append(std::string_view piece) {
  if (!Fits(piece.size())) {
    overflowed_ = true;
    return false;
  }
  text_.append(piece);
  return true;
}

bool BoundedText::Replace(std::size_t at, std::size_t count, std::string_view piece) {
  if (at > text_.size()) return false;
  // Clamped first, so that only the bytes really removed offset the new piece.
  if (count > text_.size() - at) count = text_.size() - at;
  if (piece.size() > count && !Fits(piece.size() - count)) {
    overflowed_ = true;
    return false;
  }
  text_.replace(at, count, piece);
  return true;
}
