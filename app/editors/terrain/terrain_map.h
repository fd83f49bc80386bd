#pragma once
// The terrain map: a terrain seen from above in its 8-bit picture, painted
// with the round brush (left button) and panned (right button); its two
// scroll bars; and the dialog base that owns the working copy and hosts the
// map, the bars, the zoom buttons and the clip slider.
//
// The brush circle is drawn inverted over the picture at paint time, never
// into it: taking it away is painting without it.
#include <QScrollBar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/editors/terrain/terrain_brush.h"
#include "app/editors/terrain/terrain_editor_state.h"
#include "app/editors/terrain/terrain_map_core.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/dialog_kor.h"

class FiltreNumerique;
class QBoxLayout;
class QLabel;
class QLineEdit;
class TBoutonFiltreNumerique;
class THSlider;

class TAffichageCarte : public TAffichageImage {
 public:
  static constexpr int kClientSize = 262;  // a 256 x 256 picture in the sunken frame
  static constexpr int kFrame = 3;
  static constexpr int kLastNone = -1000, kLastAfterPan = -30000;

  // The map of the editor (state set: the brush paints its working copy and
  // the map follows the process-wide view) or of a dialog with a view of its
  // own (state null: no brush). size is the client's side.
  TAffichageCarte(Terrain* terrain, TerrainEditorState* state, TerrainMapViewRecord* view, int id, TWindow* parent,
                  int size = kClientSize);

  Terrain* GetTerrain() const { return terrain_; }
  void SetTerrain(Terrain* terrain) { terrain_ = terrain; }
  TerrainMapViewRecord& View() const { return *view_; }
  bool BrushEnabled() const { return state_ != nullptr; }
  const TerrainMapPicture& MapPicture() const { return picture_; }
  // W and H: the inner picture.
  int PictureW() const { return picture_.W(); }
  int PictureH() const { return picture_.H(); }
  bool Painting() const { return painting_; }
  bool Panning() const { return panning_; }
  int LastX() const { return lastX_; }
  int LastY() const { return lastY_; }
  bool CircleShown() const { return circleShown_; }
  const std::vector<std::uint8_t>& BrushProfile() const { return profile_; }

  void BuildBrushProfile();
  void BuildPalette();
  void RedrawAll();
  void ScrollChanged();
  void SetZoom(float zoom);
  float Zoom() const { return zoom_; }
  // Told after a pan moved the view (the host's bars follow).
  void SetScrolled(std::function<void()> scrolled) { scrolled_ = std::move(scrolled); }

  // The cell a point of the picture addresses.
  int CellX(int x) const;
  int CellY(int y) const;

 protected:
  void EvPaint(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QPoint PicturePoint(const QPointF& client) const;
  // The pixels x0..x1 x y0..y1 brought up to date and copied to the screen's picture.
  void DrawRegion(int x0, int x1, int y0, int y1);
  void CopyToScreen(int x0, int x1, int y0, int y1);
  void BringUpToDate();
  void Move(QPoint p);
  void BeginStroke(QPoint p);
  void EndStroke();
  void BeginPan(QPoint p);
  void EndPan();
  void HideCircle();
  int CircleRadius() const;
  void UpdateCursor();

  Terrain* terrain_;
  TerrainEditorState* state_;
  TerrainMapViewRecord* view_;
  float zoom_;
  TerrainMapPicture picture_;
  std::vector<std::uint8_t> profile_;
  BrushStroke stroke_;
  bool scrollPending_ = true;
  bool painting_ = false;
  bool panning_ = false;
  bool circleShown_ = false;
  int lastX_ = kLastNone, lastY_ = kLastNone;
  std::function<void()> scrolled_;
};

// The bars answer the user's actions only; their maximum is range - page.
class TBarreCarte : public QScrollBar {
 public:
  TBarreCarte(std::int32_t* scroll, TAffichageCarte* map, Qt::Orientation orientation, QWidget* parent);
  // The terrain's extent along the bar.
  void SetExtent(int extent, int page);
  // Shows scroll: the horizontal position is scroll, the vertical one
  // extent - scroll - page, so that the bar's top shows the terrain's top.
  void ShowScroll();

 private:
  void Action();
  std::int32_t* scroll_;
  TAffichageCarte* map_;
  int extent_ = 0;
};

class TDialogAvecCarte : public TDialogKor, public TerrainEditorState {
 public:
  static constexpr int kIdHorizontalBar = 10473, kIdVerticalBar = 10474, kIdClipSlider = 10366;
  static constexpr int kIdZoomIn = 10459, kIdZoomOut = 10458, kIdZoomLabel = 10446;
  static constexpr int kIdSizeLabel = 103, kIdClipEdit = 10389;

  TDialogAvecCarte(Terrain* terrain, int mapId, TWindow* parent, const char* resourceName, int helpId);
  ~TDialogAvecCarte() override;

  TAffichageCarte* Map() const { return map_; }
  CommandCall Find(int id, int code) override;
  void RefreshMap() override;
  void CmZoomIn() { Zoom(true); }
  void CmZoomOut() { Zoom(false); }

 protected:
  // Made by the subclass's layout: the map with its bars, the zoom buttons
  // with their label, the clip slider.
  QWidget* MakeMapArea();
  QWidget* MakeZoomButtons();
  THSlider* MakeClipSlider();
  // The map's set-up once the controls exist.
  void SetupMap();
  void EnableUndoButton(bool enable) override;
  void ShowZoom();
  void SetBars();

 private:
  void Zoom(bool in);
  int mapId_;
  TAffichageCarte* map_ = nullptr;
  TBarreCarte* hbar_ = nullptr;
  TBarreCarte* vbar_ = nullptr;
  THSlider* clip_ = nullptr;
  bool zoomBusy_ = false;
};

// printf's text of a number in the C locale.
std::string MapText(const char* format, double value);

// A filter button of size at the end of column: it takes the place of a
// placeholder control once the layout has placed it.
TBoutonFiltreNumerique* PlaceFilterButton(TWindow& dialog, QBoxLayout* column, FiltreNumerique* filter, int id,
                                          const char* title, QSize size);
