#pragma once
// The tree list's picture strip: 38 cells of 15 x 14 pixels side by side
// (connectors, expander boxes, layer pages, the twenty object type icons and
// the layer status marks; tree_rows.h names the cells), drawn by us once.
#include <QPixmap>

namespace list_images {
inline constexpr int kCellWidth = 15, kCellHeight = 14, kCells = 38;
}  // namespace list_images

const QPixmap& ListImages();
// Copies cell of the strip with its corner at (x, y).
class QPainter;
void DrawListCell(QPainter& painter, int x, int y, int cell);
