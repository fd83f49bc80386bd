/*
 * Builds the sky page and the clouds page and moves their values between the controls and the
 * scene. On each page SetupWindow creates the controls, Fill writes the scene's values into them,
 * and Transfer takes a changed control back. The clouds page shows one layer at a time, chosen by
 * current_, and its layer commands call UpdateControls to show the result. Its material button
 * points straight at the current layer's material, so it must let go before a deletion or a
 * snapshot restore frees that material.
 */
#include "app/editors/materials/sky_and_clouds.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/editors/functions/colour_map_picture.h"
#include "app/editors/materials/atmosphere_layout.h"
#include "app/editors/materials/material_button.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/dialog_buttons.h"
#include "app/platform/kor_up_down.h"
#include "app/platform/response_table.h"
#include "app/platform/ui_context.h"
#include "app/scenewindow/object_creation.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/paysage.h"
#include "engine/materials/texture.h"

namespace {

constexpr int kColorMapStyle = 13;
constexpr int kPictureSide = 106;  // the 100 x 100 picture in its frame

}  // namespace

void TSky::SetupWindow() {
  Ready = 0;
  QWidget* w = Widget();
  auto* column = new QVBoxLayout(w);
  auto* mapGroup = new QGroupBox("Sky color map");
  column->addWidget(mapGroup);
  auto* mapRow = new QHBoxLayout(mapGroup);
  mapRow->addWidget(new QLabel("Horizon"));
  mapRow->addWidget(PicturePlace(*this, kIdColorMap, 280, 36));
  mapRow->addWidget(new QLabel("Zenith"));
  QGridLayout* dome = AddGridGroup("Color map position on sky dome", column);
  // The table's order is not the order on screen: rows 0 and 1 are the dome position, 4 the
  // distortion, 3 the fog's thickness and 2 its altitude. Reordering the table would put values
  // under the wrong labels.
  const auto& rows = SkyRows();
  AddValueRow(dome, 0, "Lowest altitude", MakeSlider(rows[0].slider, rows[0].maximum), MakeEdit(rows[0].edit));
  AddValueRow(dome, 1, "Map height", MakeSlider(rows[1].slider, rows[1].maximum), MakeEdit(rows[1].edit));
  QGridLayout* sun = AddGridGroup("Sky color map distortion by sun", column);
  AddValueRow(sun, 0, "Distortion", MakeSlider(rows[4].slider, rows[4].maximum), MakeEdit(rows[4].edit));
  AddEndLabels(sun, 1, "None", "Sun pulls sky map colors down");
  QGridLayout* fog = AddGridGroup("Fog in the sky", column);
  AddValueRow(fog, 0, "Thickness", MakeSlider(rows[3].slider, rows[3].maximum), MakeEdit(rows[3].edit));
  AddValueRow(fog, 1, "Max. altitude ", MakeSlider(rows[2].slider, rows[2].maximum), MakeEdit(rows[2].edit));
  AddHiddenOk(*this, w);
  w->resize(Window().PageSize());
  // Lays the page out at once, so the colour map's place has its size before the button is made
  // for it.
  column->activate();
  // The button draws and edits the scene's map in place; the page owns its window.
  new TBoutonTableDeCouleurs(&Scene().SkyColorMap, kIdColorMap, "Sky color gradation", this, kColorMapStyle);
}

void TSky::Fill() { FillRows(SkyRows(), Scene()); }

// The colour map's notices only mark the scene modified.
void TSky::Transfer(int id, int code) { TransferRow(SkyRows(), Scene(), id, code); }

// The page's own commands are looked up first; whatever the table does not hold goes on to the
// base page.
CommandCall TClouds::Find(int id, int code) {
  using Table = ResponseTable<TClouds>;
  // Built on the first call and shared by every instance, so it holds member functions only; the
  // object comes in with each lookup.
  static const Table table{
      Table::Command(kIdAdd, &TClouds::CmAddLayer),         Table::Command(kIdPrevious, &TClouds::CmPreviousLayer),
      Table::Command(kIdNext, &TClouds::CmNextLayer),       Table::Command(kIdDelete, &TClouds::CmDeleteLayer),
      Table::Command(kIdLoad, &TClouds::CmLoadMaterial),
  };
  if (CommandCall call = table.Find(this, id, code)) return call;
  return AtmospherePage::Find(id, code);
}

void TClouds::SetupWindow() {
  Ready = 0;
  QWidget* w = Widget();
  auto* column = new QVBoxLayout(w);
  auto* buttons = new QHBoxLayout;
  for (auto [id, text] : {std::pair{kIdAdd, "Add cloud layer"}, std::pair{kIdPrevious, "Previous layer"},
                          std::pair{kIdNext, "Next layer"}, std::pair{kIdDelete, "Delete layer"}}) {
    auto* button = new QPushButton(text);
    // Without this, Enter in one of the page's edits could press a push button in a dialog.
    button->setAutoDefault(false);
    buttons->addWidget(button);
    Bind(button, id);
  }
  column->addLayout(buttons);
  auto* details = new QGroupBox("Details of coud layer 1");
  Bind(details, kIdDetails);
  column->addWidget(details);
  // Two columns in the details: the sliders' groups left, the material
  // and the exposure right.
  auto* inner = new QHBoxLayout(details);
  inner->setContentsMargins(4, 2, 4, 2);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  inner->addLayout(left, 3);
  inner->addLayout(right, 2);
  const auto& rows = CloudRows();  // altitude, global, near sun, horizon, exposure
  AddRowGroup(left, "Altitude", rows[0], "Low", "High");
  AddRowGroup(left, "Thickness near horizon", rows[3], "No clouds", "Thick clouds");
  QGridLayout* boost = AddGridGroup("Illumination boost", left);
  AddValueRow(boost, 0, "Global", MakeSlider(rows[1].slider, rows[1].maximum), MakeEdit(rows[1].edit));
  AddValueRow(boost, 1, "Near sun", MakeSlider(rows[2].slider, rows[2].maximum), MakeEdit(rows[2].edit));
  auto* materialGroup = new QGroupBox("Cloud material");
  right->addWidget(materialGroup);
  auto* materialGrid = new QGridLayout(materialGroup);
  materialGrid->addWidget(PicturePlace(*this, kIdMaterial, kPictureSide, kPictureSide), 0, 0, 3, 1);
  materialGrid->addWidget(new QLabel("Scale"), 0, 1);
  QLineEdit* scale = MakeEdit(kIdScale);
  materialGrid->addWidget(scale, 1, 1, Qt::AlignLeft);
  auto* load = new QPushButton("...");
  load->setAutoDefault(false);
  load->setFixedSize(24, 20);
  Bind(load, kIdLoad);
  materialGrid->addWidget(load, 2, 1, Qt::AlignLeft | Qt::AlignTop);
  AddRowGroup(right, "Global exposure", rows[4], "Dark", "Bright", 12);
  // The altitude takes larger steps than the other rows: 100 for an arrow key and 1000 for a page.
  // The cast gives null when the control is missing or of another type, and the steps are then
  // left alone.
  if (auto* altitudeSlider = dynamic_cast<THSlider*>(Control(rows[0].slider))) {
    altitudeSlider->setPageStep(1000);
    altitudeSlider->setSingleStep(100);
  }
  AddHiddenOk(*this, w);
  w->resize(Window().PageSize());
  column->activate();
  new TKorUpDown(this, kIdScaleSpin, scale, "%.2f", 0.1f, 0.1f, 30.0f);
  // Made without a material; PointMaterialButton hands it the current layer's one.
  button_ = new TBoutonTexture(nullptr, kIdMaterial, "Cloud material", this);
  // Reopens on the layer shown last if the scene still has it. With remembered_ at 2, a scene of
  // three layers opens on index 2, while a scene of two, or of none, falls back to 0.
  current_ = remembered_ < CloudLayerCount(Scene()) ? remembered_ : 0;
}

// Can be called at any time: without a button it does nothing, and without a layer or a material
// it empties the button and hides it.
void TClouds::PointMaterialButton() {
  if (!button_) return;
  CloudLayer* layer = Layer();
  Texture* material = layer ? layer->material : nullptr;
  // Another material stops the old one's render first.
  if (button_->GetTexture() != material) button_->SetTexture(material);
  button_->PaintPreview();
  button_->StartPreview();
  button_->setVisible(material != nullptr);
}

// Hiding is undone by the next PointMaterialButton, which sets the visibility from the material it
// finds.
void TClouds::DetachMaterialButton() {
  if (!button_) return;
  button_->SetTexture(nullptr);
  button_->hide();
}

// Shows the current layer, or disables the layer's controls when the index names none.
void TClouds::Fill() {
  const int count = CloudLayerCount(Scene());
  const bool has = current_ >= 0 && current_ < count;
  // Only an index that names a layer is remembered, so a scene without clouds does not overwrite
  // the last useful one.
  if (has) remembered_ = current_;
  for (int id : std::initializer_list<int>{10334, 10335, 10081, 10386, 10034, kIdMaterial, kIdScale, kIdScaleSpin, kIdLoad, 10039, 102, 10387,
                 10388, 10389, kIdDelete})
    EnableControl(Control(id), has);
  EnableControl(Control(kIdPrevious), current_ != 0);
  // With three layers the button works at index 0 and 1 and is disabled at 2.
  EnableControl(Control(kIdNext), has && current_ < count - 1);
  // Must come before the early return below: with no layer left, this call is what empties and
  // hides the button.
  PointMaterialButton();
  auto* details = qobject_cast<QGroupBox*>(Control(kIdDetails));
  if (!has) {
    if (details) details->setTitle("No clouds");
    return;
  }
  CloudLayer& layer = *Layer();
  // The title counts from one: index 1 among three layers reads "Details of cloud layer 2 of 3".
  if (details)
    details->setTitle(QString::fromLatin1(
        ("Details of cloud layer " + std::to_string(current_ + 1) + " of " + std::to_string(count)).c_str()));
  // A layer without a material shows 0.00.
  WriteText(kIdScale, FormatValue("%.2f", layer.material ? layer.material->scale : 0.0));
  FillRows(CloudRows(), layer);
}

void TClouds::EvCommand(int id, int code, QWidget* control) {
  // The material button's refresh: its scale may have come with a load or
  // a paste.
  if (id == 0 && !control && code == 0 && Layer()) {
    // The text follows the material here, and the notice ends without reaching the base page. The
    // notice is also consumed when the layer has no material.
    if (Layer()->material) WriteText(kIdScale, FormatValue("%.2f", Layer()->material->scale));
    return;
  }
  AtmospherePage::EvCommand(id, code, control);
}

void TClouds::Transfer(int id, int code) {
  // Ready is down while TransferRow works on the controls and goes up again only at the end, so
  // changes made by the code can be told from the user's.
  Ready = 0;
  if (CloudLayer* layer = Layer()) {
    // Only the Scale edit's own change writes the scale: a rewrite from its
    // "%.2f" text would round an untouched one.
    if (id == kIdScale && code == kEnChange && layer->material)
      layer->material->scale = ReadTyped(ReadText(kIdScale), -1e9f, 1e9f);
    TransferRow(CloudRows(), *layer, id, code);
  }
  // Every command that gets this far marks the scene, even when there is no layer to write to.
  Scene().modified = 1;
  Ready = 1;
}

void TClouds::CmAddLayer() {
  Scene().modified = 1;
  // The call returns the index to show next, which makes the new layer the current one.
  current_ = AddCloudLayer(Scene(), DefaultCloudMaterialPath());
  UpdateControls();
}

void TClouds::CmPreviousLayer() {
  // A true result means that current_ has moved; at the end of the list the user only hears a beep
  // and nothing is refilled.
  if (PreviousLayer(current_)) UpdateControls();
  else CurrentUiContext().Beep();
}

void TClouds::CmNextLayer() {
  if (NextLayer(current_, CloudLayerCount(Scene()))) UpdateControls();
  else CurrentUiContext().Beep();
}

void TClouds::CmDeleteLayer() {
  // Without a layer nothing happens, and the scene is not marked modified.
  if (!Layer()) return;
  // The button lets go of the material before it is freed.
  DetachMaterialButton();
  // The deletion gives back the index to show from now on, since the old one may lie past the
  // shortened list. UpdateControls then points the button again.
  current_ = DeleteCloudLayer(Scene(), current_);
  UpdateControls();
  Scene().modified = 1;
}

void TClouds::CmLoadMaterial() {
  // Loads only when the button holds a material. The page is refreshed in either case, so the
  // scale and the preview follow what was loaded.
  if (button_ && button_->GetTexture()) button_->CmLoadMaterial(0);
  UpdateControls();
}

TSkyAndClouds::TSkyAndClouds(TWindow* sceneWindow, TPaysage& scene)
    : AtmosphereWindow(sceneWindow, scene, "SkyAndClouds", kHelpContext, "Sky and clouds settings", {"Sky", "Clouds"}) {
  // The order is fixed: Sky() and Clouds() cast page 0 and page 1 to their types without a check,
  // and the tab titles above follow the same order.
  SetPages(std::make_unique<TSky>(*this, scene), std::make_unique<TClouds>(*this, scene));
}

Texture* TSkyAndClouds::CloudMaterial() const {
  // The page object exists longer than its window, so the window is tested before the button is
  // asked for.
  TBoutonTexture* button = Clouds().HasWindow() ? Clouds().MaterialButton() : nullptr;
  return button ? button->GetTexture() : nullptr;
}

void TSkyAndClouds::RestoreSnapshot() {
  // The layers' materials go: the clouds page's button lets go first.
  DetachMaterialButtons();
  snapshot_.Restore(Scene());
}

// Index 1 is the clouds page. While another tab is selected this call keeps its button on the
// current layer's material.
void TSkyAndClouds::PageShown() {
  // A hidden clouds page's button follows the layers too.
  if (SelectedTab != 1 && Clouds().HasWindow()) Clouds().PointMaterialButton();
}
