/*
 * Runs the dialog between two copies of the same values: the engine environment and the bound
 * controls. SetupWindow copies the environment into the edits and the check box, and CmOk finds
 * those controls again by id, parses the texts and copies them back. Nothing is written to the
 * environment before that, so leaving by Cancel needs no undo.
 */
#include "app/editors/terrain/new_terrain_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <string>

#include "app/platform/dialog_buttons.h"
#include "app/platform/message_box.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"

namespace {

constexpr int kTypedLength = 9;

std::string TextOf(const TWindow& dialog, int id) {
  auto* edit = qobject_cast<QLineEdit*>(dialog.Control(id));
  return edit ? edit->text().toStdString() : std::string();
}

}  // namespace

// Stops at the first character that is not a digit, the terminator included, so text must not be
// null. "300x" gives 300 and "x300" gives 0, which CmOk refuses. Nine digits reach at most
// 999999999, so the sum cannot overflow a 32-bit unsigned.
unsigned ParseTerrainSize(const char* text) {
  unsigned value = 0;
  for (int k = 0; k < kTypedLength && text[k] >= '0' && text[k] <= '9'; ++k)
    value = value * 10 + static_cast<unsigned>(text[k] - '0');
  return value;
}

TNouveauRelief::TNouveauRelief(TWindow* parent) : TDialogKor(parent, "New_Relief", 1062) {}

CommandCall TNouveauRelief::Find(int id, int code) {
  if (id == 1 && code == 0) return [this] { CmOk(); };
  return TDialogKor::Find(id, code);
}

void TNouveauRelief::SetupWindow() {
  QWidget* w = Widget();
  w->setWindowTitle("Create new terrain");
  auto* layout = new QVBoxLayout(w);
  auto* size = new QGroupBox("Terrain size");
  auto* grid = new QGridLayout(size);
  const TEnvironment& env = EngineEnvironment();
  int row = 0;
  for (auto [id, label, value] : {std::tuple{kIdWidth, "Terrain width", env.NewTerrainWidth},
                                  std::tuple{kIdHeight, "Terrain height", env.NewTerrainHeight}}) {
    grid->addWidget(new QLabel(label), row, 0);
    auto* edit = new QLineEdit(QString::number(static_cast<unsigned>(value)));
    edit->setMaxLength(kTypedLength);
    edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * 10);
    grid->addWidget(edit, row++, 1);
    Bind(edit, id);
  }
  layout->addWidget(size);
  auto* fractal = new QCheckBox("Generate fractal terrain");
  fractal->setChecked(env.NewTerrainFractal != 0);
  Bind(fractal, kIdFractal);
  layout->addWidget(fractal);
  AddOkCancelHelp(*this, layout);
  if (QWidget* first = Control(kIdWidth)) first->setFocus();
}

void TNouveauRelief::CmOk() {
  const unsigned width = ParseTerrainSize(TextOf(*this, kIdWidth).c_str());
  const unsigned height = ParseTerrainSize(TextOf(*this, kIdHeight).c_str());
  const auto valid = [](unsigned v) { return v >= 1 && v <= static_cast<unsigned>(kMaxSize); };
  // Both sizes are judged before either is stored, so one bad size leaves width, height and
  // fractal flag as they were. Any answer but Cancel just returns, with the base CmOk not called
  // and the dialog still open.
  if (!valid(width) || !valid(height)) {
    if (MessageBoxRes(50009, kMbOkCancel | kMbIconWarning) == kIdCancel) CmCancel();
    return;
  }
  TEnvironment& env = EngineEnvironment();
  env.NewTerrainWidth = static_cast<std::int32_t>(width);
  env.NewTerrainHeight = static_cast<std::int32_t>(height);
  auto* fractal = qobject_cast<QCheckBox*>(Control(kIdFractal));
  env.NewTerrainFractal = fractal && fractal->isChecked() ? 1 : 0;
  TDialogKor::CmOk();
}
