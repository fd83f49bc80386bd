#pragma once
// The pieces the atmosphere pages are laid out from: a group of rows, a
// row's label, slider and edit, the texts under a slider's ends, the place
// of a picture control and a page's hidden default button.
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;
class TWindow;

// A row of a group: its label (none for null), the slider and the edit.
void AddValueRow(QGridLayout* grid, int row, const char* label, QWidget* slider, QWidget* edit);
// The texts under a slider's two ends.
void AddEndLabels(QGridLayout* grid, int row, const char* low, const char* high);
// A titled group at the end of column, with its grid.
QGridLayout* AddGridGroup(const char* title, QVBoxLayout* column);
// Two columns over a page's whole window.
struct Columns {
  QHBoxLayout* row;
  QVBoxLayout *left, *right;
};
Columns TwoColumns(QWidget* page);
// The hidden default button of a page: Enter is its OK.
void AddHiddenOk(TWindow& page, QWidget* parent);
// A place for a picture control: a framed box of width x height with the
// placeholder of id that the control takes over, 3 pixels in.
QWidget* PicturePlace(TWindow& page, int id, int width, int height);
