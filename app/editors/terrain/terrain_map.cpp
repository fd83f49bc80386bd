/*
 * Shows a terrain as a map that can be scrolled, zoomed and painted with a brush, and gives
 * dialogs the base for hosting it. Map, bars and dialog share one view record with the zoom and
 * scroll. A scroll change only marks the map, and the next paint shifts the old picture and draws
 * the uncovered strips, while a zoom or a new terrain redraws everything. Strokes change the
 * dialog's working terrain, measured against a copy taken when the stroke begins. Scroll counts
 * terrain cells from the bottom, whereas pixels and bar positions count from the top, so vertical
 * conversions turn the direction round.
 */
#include "app/editors/terrain/terrain_map.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/editors/functions/filter_picture.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/platform/c_locale.h"
#include "app/platform/control_values.h"
#include "app/platform/controls.h"
#include "app/platform/tool_cursors.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/geometry/terrain.h"

namespace {

constexpr int kPanCursor = 6;  // "DeplacementKor"

int Trunc(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// A magnifier with a plus or a minus, the zoom buttons' picture.
QIcon ZoomIcon(bool plus) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QPen(Qt::black, 1.5));
  p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  p.setPen(QPen(Qt::black, 2.5));
  p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(4, 6, 8, 6);
  if (plus) p.drawLine(6, 4, 6, 8);
  return QIcon(pixmap);
}

}  // namespace

// The format must take exactly one double: "%.2f" with 0.5 gives "0.50". The scope object has to
// live through snprintf, which formats by the current locale. Text beyond 63 characters is cut.
std::string MapText(const char* format, double value) {
  CNumericScope c;
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A placeholder of the final size is bound to the id and laid out first, so the id already has a
// control with its real place when the button is constructed for it. The button then takes over
// the placeholder's slot in the column.
TBoutonFiltreNumerique* PlaceFilterButton(TWindow& dialog, QBoxLayout* column, FiltreNumerique* filter, int id,
                                          const char* title, QSize size) {
  auto* place = new QWidget(dialog.Widget());
  place->setFixedSize(size);
  dialog.Bind(place, id);
  column->addWidget(place);
  column->activate();
  if (QLayout* top = dialog.Widget()->layout()) top->activate();
  auto* button = new TBoutonFiltreNumerique(filter, id, title, &dialog);
  button->setFixedSize(size);
  button->setToolTip(title);
  // replaceWidget hands back the old layout item, which belongs to the caller.
  delete column->replaceWidget(place, button);
  return button;
}

// The map.

TAffichageCarte::TAffichageCarte(Terrain* terrain, TerrainEditorState* state, TerrainMapViewRecord* view, int id,
                                 TWindow* parent, int size)
    : TAffichageImage(0, 0, size, size, id, parent, StyleSunken | StyleInnerMargin),
      terrain_(terrain),
      state_(state),
      view_(view),
      zoom_(view->Zoom) {
  setFixedSize(size, size);
  // Without tracking, Qt sends moves only while a button is held, and the brush circle could not
  // follow the pointer.
  setMouseTracking(true);
  // The size has to be set before BuildPalette, which ends by clearing the picture.
  picture_.Resize(GetPictureRect().width(), GetPictureRect().height());
  UpdateCursor();
  BuildPalette();
}

void TAffichageCarte::UpdateCursor() {
  const auto& cursors = ToolCursors();
  if (panning_ && cursors.size() > kPanCursor)
    setCursor(cursors[kPanCursor]);
  else if (BrushEnabled())
    setCursor(Qt::BlankCursor);  // the brush circle stands for it
  else
    unsetCursor();
}

// Needs a new call when the brush's radius or strength changes. Move paints nothing while the
// profile is empty.
void TAffichageCarte::BuildBrushProfile() {
  const TEnvironment& env = EngineEnvironment();
  profile_ = ::BuildBrushProfile(env.BrushRadius, env.BrushStrength);
}

void TAffichageCarte::BuildPalette() {
  picture_.BuildPalette(EngineEnvironment().TerrainMapShaded != 0, MapAltitudeColors());
  RedrawAll();
}

// The false painted position makes the next paint see a jump wider than the map and draw all of
// it. With scroll 0 and zoom 1 the distance comes out as 32000 pixels.
void TAffichageCarte::RedrawAll() {
  view_->PaintedScrollX = -32000;
  scrollPending_ = true;
  picture_.Clear();
  update();
}

// Drawing waits for the paint event, so several scroll changes in a row cost one shift.
void TAffichageCarte::ScrollChanged() {
  scrollPending_ = true;
  update();
}

// Drawing uses this copy of the zoom, while the cell and brush conversions read the view record. A
// caller has to change both together, as the dialog's Zoom does.
void TAffichageCarte::SetZoom(float zoom) {
  zoom_ = zoom;
  RedrawAll();
}

// Zoom is the number of cells per pixel: at zoom 0.5 and scroll 100, pixel 40 is cell 120. The
// result is not limited to the terrain.
int TAffichageCarte::CellX(int x) const { return Trunc(x * static_cast<double>(view_->Zoom) + view_->ScrollX); }
// Rows count upwards from the bottom edge, where y equals H() and the cell is ScrollY.
int TAffichageCarte::CellY(int y) const {
  return Trunc((picture_.H() - y) * static_cast<double>(view_->Zoom) + view_->ScrollY);
}

// The brush radius is kept in cells: 10 cells are 5 pixels at zoom 2 and 20 pixels at zoom 0.5.
int TAffichageCarte::CircleRadius() const {
  return Trunc(EngineEnvironment().BrushRadius / static_cast<double>(view_->Zoom));
}

QPoint TAffichageCarte::PicturePoint(const QPointF& client) const {
  return client.toPoint() - QPoint(kFrame, kFrame);
}

// The upper bounds are exclusive, and a region that is empty after clipping is skipped.
void TAffichageCarte::CopyToScreen(int x0, int x1, int y0, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, picture_.W());
  y1 = std::min(y1, picture_.H());
  if (x1 <= x0 || y1 <= y0) return;
  // The image only wraps the picture's bytes without copying them, so it must not outlive this
  // call.
  QImage bytes(picture_.Bits(), picture_.W() + 1, picture_.H() + 1, picture_.Stride(), QImage::Format_Indexed8);
  const auto& palette = picture_.Palette();
  bytes.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
  QPainter painter(&WritablePicture());
  const QRect r(x0, y0, x1 - x0, y1 - y0);
  painter.drawImage(r, bytes, r);
}

void TAffichageCarte::DrawRegion(int x0, int x1, int y0, int y1) {
  if (terrain_) {
    const MapPlacement at{view_->ScrollX, view_->ScrollY, zoom_};
    picture_.DrawRegion(*terrain_, at, EngineEnvironment().TerrainMapShaded != 0, TerrainAltitudeUnit(), x0, x1, y0,
                        y1);
  }
  CopyToScreen(x0, x1, y0, y1);
}

void TAffichageCarte::BringUpToDate() {
  if (!scrollPending_) return;
  scrollPending_ = false;
  const int w = picture_.W(), h = picture_.H();
  // Without a terrain the cleared picture is shown. The negated test also catches a NaN zoom, and
  // it keeps zero out of the divisions below.
  if (!terrain_ || terrain_->width == 0 || terrain_->height == 0 || !(zoom_ > 0)) {
    CopyToScreen(0, w, 0, h);
    return;
  }
  // The distance in pixels: from scroll 100 to 120 at zoom 2, dx is 10 and a strip 10 pixels wide
  // is drawn at the right. For dy the operands are swapped, since the rows run upwards.
  const int dx = Trunc((view_->ScrollX - static_cast<double>(view_->PaintedScrollX)) / zoom_);
  const int dy = Trunc((view_->PaintedScrollY - static_cast<double>(view_->ScrollY)) / zoom_);
  // The painted position stays as it was, so movements below one pixel add up. At zoom 4 a scroll
  // of 2 cells does nothing yet, and the next 2 make one pixel.
  if (dx == 0 && dy == 0) return;
  if (std::abs(dx) < w && std::abs(dy) < h) {
    picture_.Shift(dx, dy);
    CopyToScreen(0, w, 0, h);
    if (dx > 0) DrawRegion(w - dx, w, 0, h);
    if (dx < 0) DrawRegion(0, -dx, 0, h);
    if (dy > 0) DrawRegion(0, w, h - dy, h);
    if (dy < 0) DrawRegion(0, w, 0, -dy);
  } else {
    DrawRegion(0, w, 0, h);
  }
  view_->PaintedScrollX = view_->ScrollX;
  view_->PaintedScrollY = view_->ScrollY;
}

void TAffichageCarte::EvPaint(QPainter& painter) {
  BringUpToDate();
  TAffichageImage::EvPaint(painter);
  if (!circleShown_) return;
  const int n = CircleRadius();
  painter.save();
  painter.setClipRect(GetPictureRect().translated(kFrame, kFrame));
  // Drawing white with XOR inverts the colours below, so the circle shows on light and dark
  // ground. It needs no erasing, because the picture is painted afresh beneath it each time.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPoint(lastX_ + kFrame, lastY_ + kFrame), n, n);
  painter.restore();
}

void TAffichageCarte::HideCircle() {
  if (circleShown_) update();
  circleShown_ = false;
}

void TAffichageCarte::Move(QPoint p) {
  const int x = p.x(), y = p.y();
  if (panning_) {
    const float zoom = view_->Zoom;
    // Without an earlier point there is no distance to pan by. Dragging 10 pixels to the right at
    // zoom 2 lowers ScrollX by 20, so the map follows the pointer.
    if (lastX_ > kLastNone) {
      view_->ScrollX = Trunc(view_->ScrollX + (lastX_ - x) * static_cast<double>(zoom));
      view_->ScrollY = Trunc(view_->ScrollY - (lastY_ - y) * static_cast<double>(zoom));
    }
    if (terrain_) {
      view_->ScrollX = ClampMapScroll(view_->ScrollX, terrain_->width, picture_.W(), zoom);
      view_->ScrollY = ClampMapScroll(view_->ScrollY, terrain_->height, picture_.H(), zoom);
    }
    ScrollChanged();
    if (scrolled_) scrolled_();
    lastX_ = x;
    lastY_ = y;
    return;
  }
  if (!BrushEnabled()) return;
  // A move without a button held comes only while the pointer is over the map.
  if (!painting_ && !GetPictureRect().contains(p)) {
    HideCircle();
    lastX_ = lastY_ = kLastNone;
    return;
  }
  const TEnvironment& env = EngineEnvironment();
  Terrain* working = state_->Working();
  // Paints only if the map still shows the dialog's working terrain. After that terrain is
  // replaced, RefreshMap has to hand over the new one first.
  if (painting_ && stroke_.Active() && working && !profile_.empty() && working == terrain_) {
    // Without an earlier point the segment starts and ends at the pointer.
    const int lx = lastX_ > kLastNone ? lastX_ : x, ly = lastY_ > kLastNone ? lastY_ : y;
    const BrushStroke::Brush brush{working,          &state_->StrokeStart(), &state_->UndoTerrain(), &profile_,
                                   env.BrushRadius,  env.BrushMode,
                                   BrushStrengthFactor(env.BrushMode, env.BrushValue, TerrainAltitudeUnit(),
                                                       working->maxAltitude)};
    stroke_.Move(brush, CellX(x), CellY(y), CellX(lx), CellY(ly));
    const int n = CircleRadius();
    // The redrawn rectangle covers the brush at both ends of the segment: from 50 to 60 with
    // radius 5 it spans 45 to 65.
    DrawRegion(std::max(std::min(x, lx) - n, 0), std::min(std::max(x, lx) + n, picture_.W()),
               std::max(std::min(y, ly) - n, 0), std::min(std::max(y, ly) + n, picture_.H()));
  }
  circleShown_ = true;
  lastX_ = x;
  lastY_ = y;
  update();
}

void TAffichageCarte::BeginStroke(QPoint p) {
  Terrain* working = state_ ? state_->Working() : nullptr;
  if (!working || working != terrain_) return;
  painting_ = true;
  stroke_.Begin(working->width, working->height);
  if (EngineEnvironment().BrushMode != kBrushUndo) state_->EnableUndo(true);
  // The copy has to be taken before Move below makes the first change, because the stroke is
  // worked out from these starting heights. As the last point is the pointer itself, that first
  // Move paints on the spot.
  state_->StrokeStart() = *working;
  lastX_ = p.x();
  lastY_ = p.y();
  Move(p);
}

void TAffichageCarte::EndStroke() {
  painting_ = false;
  stroke_.End();
}

void TAffichageCarte::BeginPan(QPoint p) {
  // Move looks at panning before painting, so a stroke in progress rests while the right button
  // pans.
  panning_ = true;
  HideCircle();
  lastX_ = p.x();
  lastY_ = p.y();
  UpdateCursor();
}

void TAffichageCarte::EndPan() {
  panning_ = false;
  lastX_ = lastY_ = kLastAfterPan;
  UpdateCursor();
}

void TAffichageCarte::mousePressEvent(QMouseEvent* event) {
  const QPoint p = PicturePoint(event->position());
  if (event->button() == Qt::LeftButton && BrushEnabled() && !panning_) BeginStroke(p);
  else if (event->button() == Qt::RightButton) BeginPan(p);
}

void TAffichageCarte::mouseMoveEvent(QMouseEvent* event) { Move(PicturePoint(event->position())); }

// Releasing either button ends both modes, so neither stays on when two buttons were held.
void TAffichageCarte::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    EndStroke();
    if (panning_) EndPan();
  } else if (event->button() == Qt::RightButton) {
    EndPan();
    if (painting_) EndStroke();
  }
}

void TAffichageCarte::leaveEvent(QEvent* event) {
  // During a drag the moves keep coming from outside the widget, so the last point has to survive.
  if (!painting_ && !panning_) {
    HideCircle();
    lastX_ = lastY_ = kLastNone;
  }
  TAffichageImage::leaveEvent(event);
}

// The bars.

TBarreCarte::TBarreCarte(std::int32_t* scroll, TAffichageCarte* map, Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent), scroll_(scroll), map_(map) {
  setSingleStep(8);
  setPageStep(64);
  // This signal comes from user actions and not from setValue. It is sent before the value is
  // updated, which is why Action reads sliderPosition.
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int) { Action(); });
}

// With an extent of 1000 cells and a page of 256 the range is 0 to 744. A page larger than the
// extent leaves only 0.
void TBarreCarte::SetExtent(int extent, int page) {
  extent_ = extent;
  setPageStep(std::max(page, 1));
  setRange(0, std::max(extent - page, 0));
}

void TBarreCarte::ShowScroll() {
  // Moving the bar to a scroll that is already set must not be reported as a change.
  QSignalBlocker quiet(this);
  if (orientation() == Qt::Horizontal) setValue(*scroll_);
  else setValue(extent_ - *scroll_ - pageStep());
}

void TBarreCarte::Action() {
  const int position = sliderPosition();
  // The inverse of ShowScroll: with extent 1000 and page 256, the bottom position 744 stands for
  // scroll 0.
  const std::int32_t scroll = orientation() == Qt::Horizontal ? position : extent_ - position - pageStep();
  if (scroll == *scroll_) return;
  *scroll_ = scroll;
  if (map_) map_->ScrollChanged();
}

// The dialog base.

TDialogAvecCarte::TDialogAvecCarte(Terrain* terrain, int mapId, TWindow* parent, const char* resourceName, int helpId)
    : TDialogKor(parent, resourceName, helpId), TerrainEditorState(terrain), mapId_(mapId) {}

TDialogAvecCarte::~TDialogAvecCarte() = default;

CommandCall TDialogAvecCarte::Find(int id, int) {
  if (id == kIdZoomIn) return [this] { CmZoomIn(); };
  if (id == kIdZoomOut) return [this] { CmZoomOut(); };
  return nullptr;
}

QWidget* TDialogAvecCarte::MakeMapArea() {
  auto* area = new QWidget(Widget());
  auto* grid = new QGridLayout(area);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  TerrainMapViewRecord& view = TerrainMapView();
  // A zoom of 0 would be divided by when drawing, so a record still at zero starts at one cell per
  // pixel.
  if (view.Zoom == 0) view.Zoom = 1;
  // The map comes before the bars, because they take its pointer when they are made.
  map_ = new TAffichageCarte(Working(), this, &view, mapId_, this);
  hbar_ = new TBarreCarte(&view.ScrollX, map_, Qt::Horizontal, area);
  vbar_ = new TBarreCarte(&view.ScrollY, map_, Qt::Vertical, area);
  Bind(hbar_, kIdHorizontalBar);
  Bind(vbar_, kIdVerticalBar);
  grid->addWidget(map_, 0, 0);
  grid->addWidget(vbar_, 0, 1);
  grid->addWidget(hbar_, 1, 0);
  // The bars come and go; the map keeps its place.
  grid->setRowMinimumHeight(1, hbar_->sizeHint().height());
  grid->setColumnMinimumWidth(1, vbar_->sizeHint().width());
  map_->SetScrolled([this] {
    if (hbar_) hbar_->ShowScroll();
    if (vbar_) vbar_->ShowScroll();
  });
  return area;
}

QWidget* TDialogAvecCarte::MakeZoomButtons() {
  auto* row = new QWidget(Widget());
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(row);
  // Room for a long percentage, so the buttons do not move when the text changes.
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance("100000%"));
  Bind(label, kIdZoomLabel);
  layout->addWidget(label);
  for (auto [id, plus] : {std::pair{kIdZoomIn, true}, std::pair{kIdZoomOut, false}}) {
    auto* button = new QPushButton(row);
    button->setIcon(ZoomIcon(plus));
    button->setToolTip(plus ? "Zoom in" : "Zoom out");
    button->setAutoDefault(false);
    Bind(button, id);
    layout->addWidget(button);
  }
  return row;
}

THSlider* TDialogAvecCarte::MakeClipSlider() {
  clip_ = new THSlider(Widget());
  Bind(clip_, kIdClipSlider);
  return clip_;
}

void TDialogAvecCarte::EnableUndoButton(bool enable) { EnableControl(Control(108), enable); }

void TDialogAvecCarte::ShowZoom() {
  // Fewer cells per pixel mean a larger picture: zoom 0.5 shows as 200% and zoom 2 as 50%.
  SetControlText(Control(kIdZoomLabel), MapText("%.0f", 100 / TerrainMapView().Zoom) + "%");
}

void TDialogAvecCarte::SetBars() {
  Terrain* t = Working();
  if (!t || !map_ || !hbar_ || !vbar_) return;
  const TerrainMapViewRecord& view = TerrainMapView();
  // A page is the number of cells in view: 400 pixels at zoom 0.5 show 200 cells.
  const int pageX = Trunc(map_->PictureW() * static_cast<double>(view.Zoom));
  const int pageY = Trunc(map_->PictureH() * static_cast<double>(view.Zoom));
  hbar_->SetExtent(t->width, pageX);
  vbar_->SetExtent(t->height, pageY);
  hbar_->setVisible(t->width - map_->PictureW() * static_cast<double>(view.Zoom) > 0);
  vbar_->setVisible(t->height - map_->PictureH() * static_cast<double>(view.Zoom) > 0);
  // Comes after SetExtent, since the vertical position is worked out from the extent and page.
  hbar_->ShowScroll();
  vbar_->ShowScroll();
}

void TDialogAvecCarte::SetupMap() {
  ShowZoom();
  SetBars();
}

void TDialogAvecCarte::RefreshMap() {
  // Stays 0 while the controls are filled from the terrain and returns to 1 at the end.
  Ready = 0;
  SetBars();
  if (Terrain* t = Working()) {
    SetControlText(Control(kIdSizeLabel), std::to_string(t->width) + "x" + std::to_string(t->height));
    SetControlText(Control(kIdClipEdit), MapText("%.2f", t->clipAltitude * static_cast<double>(TerrainAltitudeUnit())));
  }
  ShowZoom();
  if (map_) {
    map_->SetTerrain(Working());
    map_->RedrawAll();
  }
  Ready = 1;
}

void TDialogAvecCarte::Zoom(bool in) {
  // Refuses a second zoom that arrives while the view record is only half changed.
  if (zoomBusy_ || !map_) return;
  TerrainMapViewRecord& view = TerrainMapView();
  const float zoom = in ? view.Zoom * 0.5f : view.Zoom * 2;
  if (!MapZoomAllowed(zoom)) return;
  zoomBusy_ = true;
  const double w = map_->PictureW(), h = map_->PictureH();
  if (in) {
    // Keeps the middle of the map in place: 400 pixels at zoom 1 and scroll 100 show cells 100 to
    // 500. Scroll 200 at zoom 0.5 shows 200 to 400, again around 300. The old zoom is needed here,
    // so the new one is stored afterwards.
    view.ScrollX = Trunc(view.ScrollX + w * view.Zoom * 0.25);
    view.ScrollY = Trunc(view.ScrollY + h * view.Zoom * 0.25);
  } else {
    // Zooming out from the same view gives scroll -100, which shows -100 to 700 around 300.
    view.ScrollX = Trunc(view.ScrollX - w * view.Zoom * 0.5);
    view.ScrollY = Trunc(view.ScrollY - h * view.Zoom * 0.5);
  }
  view.Zoom = zoom;
  ShowZoom();
  map_->SetZoom(zoom);
  zoomBusy_ = false;
  if (Terrain* t = Working()) {
    // Zooming out can leave the scroll outside the terrain, so it is limited with the new zoom
    // before RefreshMap sets the bars from it.
    view.ScrollX = ClampMapScroll(view.ScrollX, t->width, map_->PictureW(), zoom);
    view.ScrollY = ClampMapScroll(view.ScrollY, t->height, map_->PictureH(), zoom);
  }
  RefreshMap();
}
