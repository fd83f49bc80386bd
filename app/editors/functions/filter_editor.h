#pragma once
// The filter-curve editor: a modeless dialog that edits its button's curve
// in place, by key markers dragged on two strips, typed fields and its
// buttons, the curve drawn as the button draws it. Changes go to the button
// as it happens (the parent dialog hears of a drag once, at its release);
// Cancel restores the curve as it was bound.
#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <string>
#include <vector>

#include "app/editors/functions/filter_curve_edit.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/dialog_kor.h"

class TBoutonFiltreNumerique;
class QPainter;

// The rulers that frame the curve: pictures that report the mouse.
class TRegleHorizontale : public TAffichageImageNotify {
 public:
  using TAffichageImageNotify::TAffichageImageNotify;
};
class TRegleVerticale : public TAffichageImageNotify {
 public:
  using TAffichageImageNotify::TAffichageImageNotify;
};

// A surface that reports the left button and every move to its parent as
// (message, id, point in the parent's coordinates), moves and the release
// clamped into it. The press grabs the mouse until the release.
class TParentNotify : public TFen {
 public:
  using Notify = TAffichageImageNotify::Notify;
  TParentNotify(int x, int y, int width, int height, int id, TWindow* parent);
  void SetNotify(Notify notify) { notify_ = std::move(notify); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Send(int message, QPoint local, bool clamp);
  Notify notify_;
};

// An editor whose strips show its key markers.
class KeyMarkerHost {
 public:
  // The strip's markers, in its own coordinates.
  virtual void PaintMarkers(QPainter& painter, const TParentNotify& strip) const = 0;

 protected:
  ~KeyMarkerHost() = default;
};

// A strip of key markers: its grey ground, then its editor's markers as
// they stand (in another dialog, the ground only).
class TStaticCurseurF : public TParentNotify {
 public:
  using TParentNotify::TParentNotify;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The editors' resource pixels: dialog units at base units 6 x 13, 8 x 16
// with large fonts.
struct ResourceUnits {
  int bx, by;
  static ResourceUnits ForScreen(bool big) { return big ? ResourceUnits{8, 16} : ResourceUnits{6, 13}; }
  QRect operator()(int x, int y, int w, int h) const {
    return QRect(x * bx / 4, y * by / 8, (x + w) * bx / 4 - x * bx / 4, (y + h) * by / 8 - y * by / 8);
  }
};

// The editor's window: titled, of the resource's size width x height (in
// units u) and in the resource's font, whose texts fit the resource's pixels.
void SetUpEditorWindow(QWidget* w, const std::string& title, const ResourceUnits& u, int width, int height, bool big);
// A box frame on w at r; a non-zero id names it.
void AddEditorFrame(QWidget* w, QRect r, QFrame::Shadow shadow, int id);

// The five marker pictures, drawn in code; 10 x 10, 13 x 13 when big.
enum class KeyMarker { Horizontal, HorizontalDragged, Lock, Vertical, VerticalDragged };
QImage KeyMarkerPicture(KeyMarker marker, bool big);

class TFiltre : public TDialogKorAModal, public KeyMarkerHost {
 public:
  enum : int {
    kIdPicture = 10068,
    kIdVerticalRuler = 10069,
    kIdHorizontalRuler = 10070,
    kIdHorizontalStrip = 10310,
    kIdVerticalStrip = 10311,
    kIdNew = 10282,
    kIdLoad = 10262,
    kIdSave = 10154,
    kIdSmoothFilter = 10186,
    kIdPosition = 10317,
    kIdValue = 10291,
    kIdLeftSlope = 10305,
    kIdRightSlope = 10306,
    kIdNewKeyPoint = 10280,
    kIdDeleteKeyPoint = 10381,
    kIdSmoothJoint = 10342,
  };
  static constexpr int kHelpContext = 1097;

  // filter is the button's; title captions the window. A straight curve's
  // segments are set up at once.
  TFiltre(FiltreNumerique* filter, const char* title, TWindow* dialog, TBoutonFiltreNumerique* button);

  FiltreNumerique* Filter() const { return filter_; }
  // The button is going: nothing more is told to it.
  void ForgetButton() { button_ = nullptr; }
  // Bound to another curve, which becomes the one Cancel restores.
  void RefreshAll(FiltreNumerique* filter);
  void DrawCurve();
  void PlaceKeyMarkers();
  const MarkerGeometry& Geometry() const { return geometry_; }
  int HorizontalMarker(int i) const { return hMarkers_[static_cast<std::size_t>(i)]; }
  int VerticalMarker(int i) const { return vMarkers_[static_cast<std::size_t>(i)]; }
  int Dragged() const { return dragged_; }
  void PaintMarkers(QPainter& painter, const TParentNotify& strip) const override;

  void EvCommand(int id, int code, QWidget* control) override;
  void CmCancel() override;
  void EvClose() override;
  void CmNew();
  void CmLoad();
  // The browser's chosen file; 50100 (nothing changed) when it does not read.
  bool LoadFile(const std::string& path);
  void CmSave();
  void CmNewKeyPoint();
  void CmDeleteKeyPoint();
  void CmSmoothFilter();
  void CmSmoothJoint();
  void EvPictureDoubleClick();
  // The mouse from the picture, the rulers and the strips (dialog coordinates).
  void EvMouse(int message, int id, QPoint point);

 protected:
  void SetupWindow() override;

 private:
  void MakeControls();
  void FieldEdited(int id);
  float ReadPosition() const;
  float ReadNumber(int id, float minimum, float maximum) const;
  void SetField(int id, const std::string& text);
  void SetCheck(int id, bool on);
  void Enable(int id, bool on);
  void ShowSlopes(int q);
  void ShowValue(int q);
  void ShowKeyButtons(float position, bool joint);
  void DrawKeyMarker(int i);
  void DrawKeyMarkers();
  void ReadOutAtPoint(QPoint point);
  void LButtonDown(QPoint point);
  void MouseMove(QPoint point);
  void LButtonUp(int id, QPoint point);
  void Changed();
  void UpdateStripSquare(int i);

  FiltreNumerique* filter_;
  FiltreNumerique backup_;
  TBoutonFiltreNumerique* button_;
  std::string title_;
  bool big_ = false;
  MarkerGeometry geometry_;
  std::vector<int> hMarkers_, hDrawn_, vMarkers_, vDrawn_;
  int dragged_ = -1;
  int axis_ = 0;
  bool tracking_ = false;
  TAffichageImageNotify* picture_ = nullptr;
  TStaticCurseurF* hStrip_ = nullptr;
  TStaticCurseurF* vStrip_ = nullptr;
};
