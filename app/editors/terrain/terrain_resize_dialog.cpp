/*
 * Builds the resize window and carries its values to and from three variables of the caller.
 * SetupWindow creates the controls, binds them to their ids and then fills them from the pointers;
 * CmOk reads them back through the same ids. The pointers are kept for the dialog's whole life, so
 * what they point to must outlive it.
 */
#include "app/editors/terrain/terrain_resize_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>

#include "app/platform/control_values.h"
#include "app/platform/dialog_buttons.h"
#include "app/platform/text_to_float.h"

namespace {
// Shared by the edit fields' limit and the cut made when they are read, so the two agree.
constexpr int kTypedLength = 20;
}

TResizeTerrain::TResizeTerrain(TWindow* parent, int* width, int* height, std::uint8_t* resample)
    : TDialogKor(parent, "RESIZETERRAIN", kHelpContext), width_(width), height_(height), resample_(resample) {}

// Id 1 is answered with this class's CmOk; other ids keep the base dialog's handling.
CommandCall TResizeTerrain::Find(int id, int code) {
  if (id == 1) return [this] { CmOk(); };
  return TDialogKor::Find(id, code);
}

void TResizeTerrain::SetupWindow() {
  QWidget* w = Widget();
  w->setWindowTitle("Resize terrain");
  auto* layout = new QVBoxLayout(w);
  auto* sizes = new QGridLayout;
  layout->addLayout(sizes);
  sizes->addWidget(new QLabel("Current terrain size :", w), 0, 0);
  auto* current = new QLabel(w);
  current->setAlignment(Qt::AlignCenter);
  Bind(current, kIdCurrentSize);
  sizes->addWidget(current, 0, 1, 1, 3);
  sizes->addWidget(new QLabel("New terrain size :", w), 1, 0);
  for (auto [id, column] : {std::pair{kIdWidth, 1}, std::pair{kIdHeight, 3}}) {
    auto* edit = new QLineEdit(w);
    edit->setMaxLength(kTypedLength);
    edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * 8);
    Bind(edit, id);
    sizes->addWidget(edit, 1, column);
  }
  auto* by = new QLabel("x", w);
  by->setAlignment(Qt::AlignCenter);
  sizes->addWidget(by, 1, 2);
  auto* how = new QGroupBox("How should the terrain altitudes be generated ?", w);
  auto* howLayout = new QVBoxLayout(how);
  for (auto [id, text] : {std::pair{kIdResample, "Resample altitudes to fit new terrain"},
                          std::pair{kIdCrop, "Crop altitudes outside terrain / zero new altitudes"}}) {
    auto* radio = new QRadioButton(text, how);
    Bind(radio, id);
    howLayout->addWidget(radio);
  }
  layout->addWidget(how);
  AddOkCancelHelp(*this, layout);

  // Filling starts after the binding, since Control finds a widget by its bound id.
  SetControlText(current, std::to_string(*width_) + "x" + std::to_string(*height_));
  SetControlText(Control(kIdWidth), std::to_string(*width_));
  SetControlText(Control(kIdHeight), std::to_string(*height_));
  // A stored value of exactly 1 selects resampling, and other values select cropping.
  CheckControl(Control(*resample_ == 1 ? kIdResample : kIdCrop), true);
  if (QWidget* first = Control(kIdWidth)) first->setFocus();
}

// The caller's variables are written before the base class handles OK, so they are ready when the
// dialog ends. The side is read as a float and cast, which drops a fraction: 100.7 becomes 100.
void TResizeTerrain::CmOk() {
  const auto side = [this](int id) {
    return static_cast<int>(TextToFloat(ControlText(Control(id)).substr(0, kTypedLength), kMinSide, kMaxSide));
  };
  *width_ = side(kIdWidth);
  *height_ = side(kIdHeight);
  *resample_ = ControlChecked(Control(kIdResample)) ? 1 : 0;
  TDialogKor::CmOk();
}
