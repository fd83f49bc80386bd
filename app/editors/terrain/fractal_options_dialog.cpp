/*
 * Lets the user edit the generator's amplitudes and seed, previews them as a horizon profile, and
 * runs the generation on OK. Input flows from the edits through ReadControls into amplitudes_ and
 * the shared seed. DrawHorizonProfile draws from those, while StoreAndGenerate first copies the
 * amplitudes to the shared table the generator reads. The two filters are shared objects as well,
 * read by the preview directly. Ready holds back redraws until SetupWindow has filled the
 * controls.
 */
#include "app/editors/terrain/fractal_options_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "app/editors/functions/filter_picture.h"
#include "app/editors/terrain/fractal_terrain.h"
#include "app/editors/terrain/terrain_editor_state.h"
#include "app/editors/terrain/terrain_map.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/platform/control_values.h"
#include "app/platform/dialog_buttons.h"
#include "app/platform/message_box.h"
#include "app/platform/progress.h"
#include "app/platform/text_to_float.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "runtime/kor_random.h"

// Each entry is the reciprocal of kRead at the same index, as in 0.0025 x 400 = 1. The edits show
// two decimals, so a step of 0.01 is worth 64 units in degree 1 and a quarter of a unit in degree
// 8.
const double TParametres::kShown[8] = {0.00015625, 0.0003125, 0.000625, 0.00125, 0.0025, 0.005, 0.01, 2 * 0.02};
const int TParametres::kRead[8] = {6400, 3200, 1600, 800, 400, 200, 100, 25};
// Limit times kRead is 32000 for the first seven degrees and 16000 for the last, so an amplitude
// read from an edit fits the 16-bit table.
const float TParametres::kLimit[8] = {5, 10, 20, 40, 80, 160, 320, 640};

namespace {

const QSize kFilterButtonSize(120, 70);

// The seed's text as the system reads an integer: optional sign, then the
// leading digits of at most 20 characters; 0 without.
int SeedOf(const std::string& text) {
  const std::string typed = text.substr(0, 20);
  // strtol stops at the first character that cannot continue the number: "-12abc" gives -12.
  return static_cast<int>(std::strtol(typed.c_str(), nullptr, 10));
}

}  // namespace

TParametres::TParametres(TWindow* parent, Terrain* terrain)
    : TDialogKor(parent, "Parametres", kHelpContext), terrain_(terrain) {}

CommandCall TParametres::Find(int id, int code) {
  if (id == 1) return [this] { CmGenerate(); };
  return TDialogKor::Find(id, code);
}

void TParametres::SetupWindow() {
  // Commands that arrive while the controls are being filled must not redraw: the redraw calls
  // ReadControls, which would overwrite amplitudes_ and the shared seed from edits that are still
  // empty.
  Ready = 0;
  QWidget* w = Widget();
  w->setWindowTitle("Fractal terrain options");
  auto* top = new QVBoxLayout(w);
  auto* amplitudes = new QGroupBox("Amplitude of perturbations depending on iteration degree", w);
  auto* grid = new QGridLayout(amplitudes);
  for (int k = 0; k < 8; ++k) {
    grid->addWidget(new QLabel(QString::number(k + 1), amplitudes), 0, k, Qt::AlignHCenter);
    auto* edit = new QLineEdit(amplitudes);
    edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * 8);
    Bind(edit, kIdFirstAmplitude + k);
    grid->addWidget(edit, 1, k);
  }
  top->addWidget(amplitudes);

  auto* middle = new QHBoxLayout;
  top->addLayout(middle);
  auto* noise = new QGroupBox("Random noise", w);
  auto* noiseLayout = new QVBoxLayout(noise);
  noiseLayout->addWidget(new QLabel("Seed", noise));
  auto* seed = new QLineEdit(noise);
  seed->setMaxLength(20);
  Bind(seed, kIdSeed);
  noiseLayout->addWidget(seed);
  noiseLayout->addStretch();
  middle->addWidget(noise);
  auto* horizon = new QGroupBox("Typical horizon profile", w);
  auto* horizonLayout = new QVBoxLayout(horizon);
  profile_ = new TAffichageImage(0, 0, kProfileWidth, kProfileHeight, kIdProfile, this, 0);
  profile_->setFixedSize(kProfileWidth, kProfileHeight);
  horizonLayout->addWidget(profile_);
  middle->addWidget(horizon);

  auto* filters = new QHBoxLayout;
  top->addLayout(filters);
  auto* distribution = new QGroupBox("Noise distribution", w);
  auto* distributionLayout = new QVBoxLayout(distribution);
  filters->addWidget(distribution);
  auto* altitude = new QGroupBox("Altitude distribution", w);
  auto* altitudeLayout = new QVBoxLayout(altitude);
  filters->addWidget(altitude);
  AddOkCancelHelp(*this, top);
  top->activate();
  noise_ = PlaceFilterButton(*this, distributionLayout, &NoiseDistributionFilter(), kIdNoiseFilter,
                             "Random generator distribution filter", kFilterButtonSize);
  altitude_ = PlaceFilterButton(*this, altitudeLayout, &TerrainAltitudeFilter(), kIdAltitudeFilter,
                                "Terrain altitude filter", kFilterButtonSize);

  SetControlText(seed, std::to_string(EngineEnvironment().FractalSeed));
  const std::int16_t* stored = FractalAmplitudes();
  // Eight values for the edits, then seven that ReadControls derives afresh at the first drawing.
  for (int k = 0; k < 15; ++k) amplitudes_[k] = stored[k];
  for (int k = 0; k < 8; ++k)
    SetControlText(Control(kIdFirstAmplitude + k), MapText("%.2f", amplitudes_[k] * kShown[k]));
  noise_->Refresh();
  altitude_->Refresh();
  DrawHorizonProfile();
  Ready = 1;
}

void TParametres::EvCommand(int id, int code, QWidget* control) {
  // The base goes first and may close the dialog, so HasWindow is asked only afterwards.
  TDialogKor::EvCommand(id, code, control);
  // OK, Cancel and Help end or leave the dialog: nothing to redraw.
  if (id == 1 || id == 2 || id == kIdHelp || !HasWindow()) return;
  if (Ready && (code == 0 || code == kEnChange)) DrawHorizonProfile();
}

void TParametres::ReadControls() {
  // Narrowed to 16 bits: a typed 40000 is stored as -25536.
  EngineEnvironment().FractalSeed = static_cast<std::int16_t>(SeedOf(ControlText(Control(kIdSeed))));
  for (int k = 0; k < 8; ++k) {
    const float value = TextToFloat(ControlText(Control(kIdFirstAmplitude + k)), -kLimit[k], kLimit[k]);
    // 1.5 in degree 1 gives 1.5 x 6400 = 9600; a fraction is cut toward zero.
    amplitudes_[k] = static_cast<int>(value * static_cast<float>(kRead[k]));
  }
  // Entries 8 to 14 serve the generator's passes that average horizontal and vertical neighbours,
  // which lie 0.707 times as far away as the diagonal ones. An amplitude of 1000 gives 707.
  for (int k = 1; k < 8; ++k) amplitudes_[7 + k] = static_cast<int>(0.707 * amplitudes_[k]);
}

bool TParametres::StoreAndGenerate(TProgres* progress) {
  // Reads the edits again, so the dialog's controls must still exist here, even if hidden.
  ReadControls();
  std::int16_t* stored = FractalAmplitudes();
  // Has to come before the generation, which takes its amplitudes from this table and not from the
  // dialog.
  for (int k = 0; k < 15; ++k) stored[k] = static_cast<std::int16_t>(amplitudes_[k]);
  return GenerateFractalTerrain(terrain_, progress, EngineEnvironment().FractalSeed);
}

void TParametres::CmGenerate() {
  ReadControls();
  EndDialog(kIdOk);
  // Hidden, not destroyed: StoreAndGenerate below still reads the edits.
  if (QWidget* w = Widget()) w->hide();
  TProgres progress(250, "Generating terrain");
  StoreAndGenerate(&progress);
}

void TParametres::DrawHorizonProfile() {
  if (!profile_) return;
  ReadControls();
  profile_->Clear();
  // Restarts KorRand at each drawing, so the numbers drawn for a profile begin at the same point
  // for the same seed.
  KorSrand(EngineEnvironment().FractalSeed);
  // Works on the dialog's own amplitudes and leaves the stored table alone, so Cancel has nothing
  // to put back there.
  const std::array<int, 129> p = HorizonProfile(amplitudes_, NoiseDistributionFilter(), TerrainAltitudeFilter());
  const QRect r = profile_->GetPictureRect();
  const int right = r.width(), bottom = r.height();
  QPainter* painter = profile_->BeginDraw();
  // One colour covers two rows: a picture 90 rows high takes 45 bands.
  for (int y = 0; y < bottom; y += 2) {
    const CLR c = HorizonSky(y, bottom);
    painter->fillRect(QRect(0, y, right, 2), QColor(c.r, c.g, c.b));
  }
  QPolygon ground;
  for (const ProfilePoint& point : HorizonGround(p, right, bottom)) ground << QPoint(point.x, point.y);
  painter->setPen(Qt::NoPen);
  painter->setBrush(Qt::black);
  painter->drawPolygon(ground);
  profile_->EndDraw(painter);
}
