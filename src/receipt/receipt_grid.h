#pragma once

#include "platform/printer.h"

namespace zorpcot {

// The receipt grid, in millimetres from the top-left corner of the physical sheet. Both
// channel kinds place texts and the picture by these rules, so that the printed page is the
// PDF page: a text's baseline lies on its row's position.

// The page font's size in points; picture columns use its pitch.
inline constexpr double kPageFontSize = 12.0;

// The top edge of row r: a fixed pitch whatever the text size.
inline double grid_row_mm(double row) { return 12.0 / 1.65 + row * (10.0 / 2.35); }

// The left edge of column k for text of the given size: the pitch grows with the size.
inline double grid_column_mm(double column, double size_points) {
  return 2.0 * (12.0 / 3.7) + column * (size_points / 4.75);
}

// The picture box between grid corners, with the PDF writer's rule (the form pictures are
// drawn for it): its left edge 1.3 times the margin in, its width one such margin wider than
// the columns, its top and height a margin plus 0.98 of the rows.
inline BoxMm picture_box_mm(int top_row, int left_column, int bottom_row, int right_column) {
  const double margin = 12.0 / 3.7;
  const double column_pitch = kPageFontSize / 4.75;
  const double row_pitch = 10.0 / 2.35;
  return BoxMm{1.3 * margin + left_column * column_pitch, 12.0 / 1.65 + 0.98 * top_row * row_pitch,
               1.3 * margin + (right_column - left_column) * column_pitch,
               12.0 / 1.65 + 0.98 * (bottom_row - top_row) * row_pitch};
}

}  // namespace zorpcot
