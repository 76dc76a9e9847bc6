#pragma once

#include "platform/printer.h"

namespace zorpcot {

// The receipt grid, in millimetres from the top-left corner of the physical sheet. Both
// channel kinds place texts and the picture by these rules, so that the printed page is the
// PDF page: a text's baseline lies on its row's position.
//
// The ratios are the older system's, written as it wrote them (a length over a ratio), since
// the form pictures are drawn for the places they give; each is computed as it did, so that
// every position comes out the same to the last digit.

// The page font's size in points; picture columns use its pitch.
inline constexpr double kPageFontSize = 12.0;

// Row 0's position: 12 / 1.65 = 7.27 mm below the sheet's top edge.
inline constexpr double kTopMarginMm = 12.0 / 1.65;
// The row pitch, whatever the text size: 10 / 2.35 = 4.26 mm.
inline constexpr double kRowPitchMm = 10.0 / 2.35;
// The side margin unit: 12 / 3.7 = 3.24 mm; text columns begin two of them in.
inline constexpr double kSideMarginMm = 12.0 / 3.7;
inline constexpr double kTextMarginsIn = 2.0;
// The column pitch is the text size over this many points per millimetre: 2.53 mm at 12
// points, 2.11 mm at 10.
inline constexpr double kPointsPerColumnMm = 4.75;
// The picture box of the PDF writer's rule: its left edge and its extra width 1.3 side margins,
// its rows 0.98 of the text rows.
inline constexpr double kPictureMarginsIn = 1.3;
inline constexpr double kPictureRowShare = 0.98;

// Row r's position, where a text's baseline lies.
inline double grid_row_mm(double row) { return kTopMarginMm + row * kRowPitchMm; }

// Column k's position for text of the given size: the pitch grows with the size.
inline double grid_column_mm(double column, double size_points) {
  return kTextMarginsIn * kSideMarginMm + column * (size_points / kPointsPerColumnMm);
}

// The picture box between grid corners, with the PDF writer's rule (the form pictures are
// drawn for it): its left edge 1.3 side margins plus the columns in, its width 1.3 side
// margins wider than the columns, its top and its height each the top margin plus 0.98 of the
// rows (its top row's, and the rows it spans).
inline BoxMm picture_box_mm(int top_row, int left_column, int bottom_row, int right_column) {
  const double picture_margin = kPictureMarginsIn * kSideMarginMm;
  const double column_pitch = kPageFontSize / kPointsPerColumnMm;
  return BoxMm{picture_margin + left_column * column_pitch,
               kTopMarginMm + kPictureRowShare * top_row * kRowPitchMm,
               picture_margin + (right_column - left_column) * column_pitch,
               kTopMarginMm + kPictureRowShare * (bottom_row - top_row) * kRowPitchMm};
}

}  // namespace zorpcot
