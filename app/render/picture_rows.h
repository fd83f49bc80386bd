#pragma once
// The loop of the readers that deliver a picture one row at a time (the
// writer's readPictureRow slot): a fresh picture, filled in file order.
#include <cstdint>
#include <functional>

class Image;

// Gives picture a fresh zeroed block of width x height named name and fills
// it through readRow, the file's first row on top when topDown, else at the
// bottom; when caption is given, a progress box of that caption counts the
// rows. False, picture unchanged, when the block cannot be had (the size
// limit, or the out-of-memory box).
bool ReadPictureRows(Image& picture, int width, int height, const char* name, bool topDown, const char* caption,
                     const std::function<void(std::uint8_t* row)>& readRow);
