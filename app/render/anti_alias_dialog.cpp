/*
 * Shows the sample count and the quality threshold of the environment's quality block and writes
 * them back on OK. SetupWindow fills the controls. After that the edit and the sample slider
 * update each other through samples_, while Ready at 0 makes their handlers return, so a change
 * made by code is not answered as if the user had made it. The quality slider has no handler and
 * is read only by CmOk.
 */
#include "app/render/anti_alias_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <string>

#include "app/platform/controls.h"
#include "app/platform/text_to_float.h"
#include "app/platform/dialog_buttons.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"

TAntiAliasing::TAntiAliasing(TWindow* parent, TPaysage* scene)
    : TDialogKorChild(parent, "AntiAliasing", 1015),
      scene_(scene),
      samples_(static_cast<float>(EngineEnvironment().quality.samplesPerPass)) {}

CommandCall TAntiAliasing::Find(int id, int code) {
  using Table = ResponseTable<TAntiAliasing>;
  // Built once and shared by all dialogs of this class; the instance is passed in at each lookup.
  static const Table table = {
      Table::Command(1, &TAntiAliasing::CmOk),
      Table::Command(kIdSamples, &TAntiAliasing::EvSamplesChanged, kEnChange),
      // Every code of the slider: the user's moves.
      Table::Notify(kIdSamplesSlider, &TAntiAliasing::EvSamplesSlider),
  };
  // Own entries come first, so OK reaches the override here; ids without an entry fall through to
  // the base class.
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TDialogKorChild::Find(id, code);
}

void TAntiAliasing::SetupWindow() {
  // Stays 0 until the controls are filled, since the handlers look up controls that may not be
  // bound yet.
  Ready = 0;
  QWidget* w = Widget();
  w->setWindowTitle("Antialiasing settings");
  auto* layout = new QVBoxLayout(w);
  auto* grid = new QGridLayout;
  const TRenderQuality& quality = EngineEnvironment().quality;

  grid->addWidget(new QLabel("Minimum number of subrays per pixel"), 0, 0, 1, 3);
  auto* samplesSlider = new THSlider;
  // Position 0 stands for 2 samples and 23 for 25.
  samplesSlider->setRange(0, 23);
  samplesSlider->setTickPosition(QSlider::TicksBelow);
  samplesSlider->setTickInterval(1);
  grid->addWidget(samplesSlider, 1, 0, 1, 2);
  Bind(samplesSlider, kIdSamplesSlider);
  auto* samples = new QLineEdit;
  samples->setMaximumWidth(samples->fontMetrics().averageCharWidth() * 6);
  grid->addWidget(samples, 1, 2);
  Bind(samples, kIdSamples);

  grid->addWidget(new QLabel("Quality threshold"), 2, 0, 1, 3);
  auto* qualitySlider = new THSlider;
  qualitySlider->setRange(0, 100);
  qualitySlider->setTickPosition(QSlider::TicksBelow);
  qualitySlider->setTickInterval(10);
  grid->addWidget(qualitySlider, 3, 0, 1, 3);
  Bind(qualitySlider, kIdQualitySlider);
  grid->addWidget(new QLabel("Fast"), 4, 0, Qt::AlignLeft);
  grid->addWidget(new QLabel("Best"), 4, 2, Qt::AlignRight);
  layout->addLayout(grid);
  AddOkCancelHelp(*this, layout);

  samples->setText(QString::number(quality.samplesPerPass));
  qualitySlider->setValue(static_cast<int>(100 - quality.threshold));
  // A count above 25 leaves the thumb at the end, as Qt limits the value to the range; the edit
  // still shows the real number.
  samplesSlider->setValue(quality.samplesPerPass - 2);
  Ready = 1;
}

void TAntiAliasing::EvSamplesChanged() {
  if (!Ready) return;
  // Typing 60 asks for position 58, which stops at 23. Were the slider's handler to answer that,
  // it would turn samples_ into 25.
  Ready = 0;
  if (auto* edit = qobject_cast<QLineEdit*>(Control(kIdSamples)))
    samples_ = TextToFloat(edit->text().toStdString(), 2, 100);
  if (auto* slider = dynamic_cast<THSlider*>(Control(kIdSamplesSlider)))
    slider->setValue(static_cast<int>(samples_ - 2));
  Ready = 1;
}

void TAntiAliasing::EvSamplesSlider(int) {
  if (!Ready) return;
  if (auto* slider = dynamic_cast<THSlider*>(Control(kIdSamplesSlider))) samples_ = static_cast<float>(slider->Position() + 2);
  Ready = 0;
  ShowSamples();
  Ready = 1;
}

void TAntiAliasing::ShowSamples() {
  if (auto* edit = qobject_cast<QLineEdit*>(Control(kIdSamples)))
    edit->setText(QString::number(static_cast<int>(samples_)));
}

void TAntiAliasing::CmOk() {
  // The typed text wins over the slider.
  EvSamplesChanged();
  TRenderQuality& quality = EngineEnvironment().quality;
  // The fraction is dropped here: 7.9 typed is stored as 7.
  quality.samplesPerPass = static_cast<std::int32_t>(samples_);
  if (auto* slider = dynamic_cast<THSlider*>(Control(kIdQualitySlider)))
    quality.threshold = static_cast<float>(100 - slider->Position());
  if (scene_) scene_->modified = 1;
  TDialogKorChild::CmOk();
}
