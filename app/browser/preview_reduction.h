#pragma once
// The browser's cells show a preview at half size.
class TDib24;

// w x h from a 2w x 2h source: each pixel the truncated mean of its 2 x 2
// block, per channel, except the last column and the last row, which take
// the block's first pixel (row 2r, column 2k) alone; rows in memory order.
// A source of any other size gives a blank (white) picture.
TDib24 ReducePreview(const TDib24& source, int width, int height);
