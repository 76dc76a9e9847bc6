#pragma once

namespace zorpcot {

// The receipt grid, in millimetres from the top-left corner of the physical sheet. Both
// channel kinds place texts by these rules; their picture boxes differ.

// The page font's size in points; picture columns use its pitch.
inline constexpr double kPageFontSize = 12.0;

// The top edge of row r: a fixed pitch whatever the text size.
inline double grid_row_mm(double row) { return 12.0 / 1.65 + row * (10.0 / 2.35); }

// The left edge of column k for text of the given size: the pitch grows with the size.
inline double grid_column_mm(double column, double size_points) {
  return 2.0 * (12.0 / 3.7) + column * (size_points / 4.75);
}

// Millimetres to PDF points.
inline double mm_to_points(double mm) { return mm * 72.0 / 25.4; }

}  // namespace zorpcot
