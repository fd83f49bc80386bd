/*
 * Edits the shared AVI options. SetupWindow loads the controls from CurrentAviOptions, and
 * EvCompression keeps the quality field usable only while Motion-JPEG is chosen. CmOk is the one
 * place that writes the options back, so any other way out leaves them as they were.
 */
#include "app/animation/avi_options_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/platform/dialog_buttons.h"
#include "app/platform/text_to_float.h"
#include "travo/avi_options.h"

TAviSaveOptions::TAviSaveOptions(TWindow* parent) : TDialogKor(parent, "AviSaveOptions", 0) {}

CommandCall TAviSaveOptions::Find(int id, int code) {
  using Table = ResponseTable<TAviSaveOptions>;
  static const Table table = {
      Table::Command(1, &TAviSaveOptions::CmOk),
      Table::Command(kIdUncompressed, &TAviSaveOptions::EvCompression),
      Table::Command(kIdMotionJpeg, &TAviSaveOptions::EvCompression),
  };
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TDialogKor::Find(id, code);
}

void TAviSaveOptions::SetupWindow() {
  Ready = 0;
  QWidget* w = Widget();
  w->setWindowTitle("AVI compression");
  auto* layout = new QVBoxLayout(w);
  auto* group = new QGroupBox("Frames are stored");
  auto* inner = new QVBoxLayout(group);
  auto* plain = new QRadioButton("Uncompressed (large files, every pixel kept)");
  auto* jpeg = new QRadioButton("Motion-JPEG (one JPEG picture a frame)");
  inner->addWidget(plain);
  inner->addWidget(jpeg);
  Bind(plain, kIdUncompressed);
  Bind(jpeg, kIdMotionJpeg);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel("JPEG quality (1 to 100):");
  auto* quality = new QLineEdit;
  quality->setMaximumWidth(quality->fontMetrics().averageCharWidth() * 6);
  row->addSpacing(20);
  row->addWidget(label);
  row->addWidget(quality);
  row->addStretch();
  Bind(label, kIdQualityLabel);
  Bind(quality, kIdQuality);
  inner->addLayout(row);
  layout->addWidget(group);
  AddOkCancelHelp(*this, layout);

  const AviOptions& options = CurrentAviOptions();
  (options.compression == AviCompression::MotionJpeg ? jpeg : plain)->setChecked(true);
  quality->setText(QString::number(options.jpegQuality));
  Ready = 1;
  // EvCompression returns early until Ready is set, so the quality field's first state needs this
  // explicit call, and it must come after Ready.
  EvCompression();
}

bool TAviSaveOptions::Checked(int id) const {
  auto* radio = qobject_cast<QRadioButton*>(Control(id));
  // A control that is missing or is no radio button counts as unchecked.
  return radio && radio->isChecked();
}

void TAviSaveOptions::EvCompression() {
  if (!Ready) return;
  const bool jpeg = Checked(kIdMotionJpeg);
  Control(kIdQuality)->setEnabled(jpeg);
  Control(kIdQualityLabel)->setEnabled(jpeg);
}

void TAviSaveOptions::CmOk() {
  AviOptions& options = CurrentAviOptions();
  // Uncompressed is the fallback: it is stored whenever the Motion-JPEG radio is not checked.
  options.compression = Checked(kIdMotionJpeg) ? AviCompression::MotionJpeg : AviCompression::Uncompressed;
  if (auto* edit = qobject_cast<QLineEdit*>(Control(kIdQuality))) {
    // Limited to 1..100 and then rounded, so 250 is stored as 100 and 0 as 1. The field is read
    // even while disabled, so a quality of 60 survives a switch to uncompressed frames.
    const float typed = TextToFloat(edit->text().toStdString(), 1, 100);
    options.jpegQuality = static_cast<std::int32_t>(std::lround(typed));
  }
  TDialogKor::CmOk();
}

void AVISaveOptions(TWindow* parent) {
  TAviSaveOptions dialog(parent);
  dialog.Execute();
}
