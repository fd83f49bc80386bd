/*
 * Assembles the Qt widgets and nested layouts of the atmosphere pages, with label, slider and edit
 * in grid columns 0, 1 and 2. Most widgets are made without a parent and get one once their layout
 * sits on a widget, so what a caller passes or receives must end up in the page's layout.
 */
#include "app/editors/materials/atmosphere_layout.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/platform/window.h"

void AddValueRow(QGridLayout* grid, int row, const char* label, QWidget* slider, QWidget* edit) {
  if (label) grid->addWidget(new QLabel(label), row, 0);
  grid->addWidget(slider, row, 1);
  grid->addWidget(edit, row, 2);
}

void AddEndLabels(QGridLayout* grid, int row, const char* low, const char* high) {
  auto* ends = new QHBoxLayout;
  ends->addWidget(new QLabel(low));
  ends->addStretch();
  ends->addWidget(new QLabel(high));
  // One row high and two columns wide from column 1, so the label column stays clear.
  grid->addLayout(ends, row, 1, 1, 2);
}

QGridLayout* AddGridGroup(const char* title, QVBoxLayout* column) {
  auto* group = new QGroupBox(title);
  column->addWidget(group);
  return new QGridLayout(group);
}

Columns TwoColumns(QWidget* page) {
  Columns columns{new QHBoxLayout(page), new QVBoxLayout, new QVBoxLayout};
  columns.row->addLayout(columns.left);
  columns.row->addLayout(columns.right);
  return columns;
}

void AddHiddenOk(TWindow& page, QWidget* parent) {
  auto* ok = new QPushButton("OK", parent);
  ok->setDefault(true);
  ok->hide();
  page.Bind(ok, 1);
}

QWidget* PicturePlace(TWindow& page, int id, int width, int height) {
  auto* box = new QWidget;
  box->setFixedSize(width, height);
  auto* placeholder = new QWidget(box);
  // The margin comes off both sides: a 60 x 40 box leaves 54 x 34.
  placeholder->setGeometry(3, 3, width - 6, height - 6);
  page.Bind(placeholder, id);
  return box;
}
