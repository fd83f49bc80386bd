#pragma once
// The time line's two bars: the ruler (21000), with the time scale, the
// animation's length and rendered sequence, the current time and every key
// of the active camera; and the property bar (21014), with each property
// row's own keys, in bands beside the panel's list. Both draw into their
// picture and copy it to the screen; the mouse scrubs the time, drags keys
// and the sequence marks, pans and zooms; keys and a context menu edit too.
#include <QPoint>
#include <memory>
#include <vector>

#include "app/animation/time_bar_math.h"
#include "app/picture_display/picture_display.h"

class BasicObject;
class QMenu;
class QPainter;
class TTimeLine;
struct TPaysage;

class TTimeBarBase : public TAffichageImageNotify {
 public:
  enum : int {
    kIdAddKey = 21017, kIdDeleteKey = 21016, kIdZoom = 21025, kIdMoveTime = 21018, kIdMoveKey = 21019,
    kIdMoveStart = 21020, kIdMoveEnd = 21021, kIdMoveView = 21022, kIdHelp = 21015,
  };
  // Mark images of the "Travo" strip.
  enum : int { kMarkCurrent = 0, kMarkKey = 3, kMarkKeyHighlighted = 5, kMarkStart = 6, kMarkEnd = 9 };
  struct KeyHit {
    int index = -1;
    int row = -1;
  };

  TTimeBarBase(QRect place, int id, TTimeLine& panel);

  TTimeLine& Panel() const { return panel_; }
  TPaysage& Scene() const;
  // Picture width and height: the client less the frame.
  int W() const { return width() - 6; }
  int H() const { return height() - 2; }
  timebar::View View() const;
  int X(double t) const { return timebar::TimeToX(View(), t); }

  float Length() const;
  // The first panel key time after t (the last before it); a beep and t
  // itself when there is none.
  float NextKeyTime(float t) const;
  float PreviousKeyTime(float t) const;
  // Scrolls t into view, then both bars repaint.
  void ShowTime(float t);

  virtual bool HitCurrentTime(QPoint point) const = 0;
  virtual KeyHit KeyAtPoint(QPoint point) const = 0;
  virtual int HitRangeMark(QPoint point) const { return (void)point, 0; }
  // Draws the picture again and shows it.
  void Repaint();
  virtual void Draw(QPainter& painter) = 0;

  // The editing, by the mouse, the keys and the menu.
  virtual void LButtonDown(QPoint point);
  virtual void MouseMove(QPoint point, Qt::KeyboardModifiers modifiers);
  void LButtonUp(QPoint point);
  void SetTimeAtPoint(QPoint point);
  void RButtonDown(QPoint point);
  void RButtonUp(QPoint point);
  void KeyDown(int virtualKey, unsigned modifiers);
  void SetCursorForPoint(QPoint point);
  void AddKey();
  bool CanAddKey() const;
  virtual void DeleteKey() = 0;
  // The context menu as it opens at point; its items go to MenuCommand.
  std::unique_ptr<QMenu> MakeMenu();
  void MenuCommand(int id);

  int KeyIndex() const { return keyIndex_; }
  // The key at the current time becomes the key index at the next drawing
  // (the time moved by a button, a key or a typed time).
  virtual void ForgetKey() { keyIndex_ = -1; }
  bool LeftMode() const { return leftMode_; }
  bool RightMode() const { return rightMode_; }
  bool ZoomMode() const { return zoomMode_; }
  // The guide line both bars draw while a key or a mark is dragged; <= 0 none.
  static int& DragGuideX();

  // A track of the ruler's look at y from x from to x to, with the range
  // highlighted; y leaves 9 lower.
  static void DrawTrack(QPainter& painter, int& y, int from, int to, int rangeFrom, int rangeTo);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void EvPaint(QPainter& painter) override;

  // The key drag of a bar: true when a key moved.
  virtual bool DragKey(int dx, QPoint point, Qt::KeyboardModifiers modifiers) = 0;
  // The zoom's span and start for the pointer at x.
  virtual void Zoom(int x) = 0;
  virtual void AfterPress(QPoint point) { (void)point; }
  // The bar's keys: the panel's (ruler), those of the key's row (property bar).
  virtual std::vector<float> BarKeys() const = 0;
  float KeyTimeAt(int index) const;
  // Where time 0 is, or the left edge when it lies left of the bar.
  int X0() const;
  // The key at the key index of object's property (< 0: all) moved by dx
  // pixels, the later ones along with ctrl; the view follows at the edges.
  bool MoveKey(BasicObject& object, int property, int dx, QPoint point, Qt::KeyboardModifiers modifiers);
  void EndMenuMode();
  // The pointer to x on the bar at the height of point; answers where the
  // bar's last point now is (the warp point, or point when no warp happened).
  QPoint WarpTo(int x, QPoint point);
  void TakeUndoSnapshot();
  void Notify(int code);
  void DrawBorder(QPainter& painter, bool highlight);
  void DrawMark(QPainter& painter, int x, int y, int image);
  void DrawTimeLine(QPainter& painter, int x, int from, int to);

  TTimeLine& panel_;
  bool leftMode_ = false, rightMode_ = false, zoomMode_ = false;
  bool dragTime_ = false, dragStart_ = false, dragEnd_ = false, undoPending_ = false;
  bool menuMode_ = false;  // a mode entered from the menu follows moves without a button
  int keyIndex_ = -1;
  QPoint last_, press_;
  double spanAtPress_ = 0;
};

class TTimeBar final : public TTimeBarBase {
 public:
  using TTimeBarBase::TTimeBarBase;
  bool HitCurrentTime(QPoint point) const override;
  KeyHit KeyAtPoint(QPoint point) const override;
  int HitRangeMark(QPoint point) const override;
  void Draw(QPainter& painter) override;
  void DeleteKey() override;

 protected:
  bool DragKey(int dx, QPoint point, Qt::KeyboardModifiers modifiers) override;
  void Zoom(int x) override;
  std::vector<float> BarKeys() const override;
};

class TAnimPropertyTimeBar final : public TTimeBarBase {
 public:
  using TTimeBarBase::TTimeBarBase;
  bool HitCurrentTime(QPoint point) const override;
  KeyHit KeyAtPoint(QPoint point) const override;
  void Draw(QPainter& painter) override;
  void DeleteKey() override;
  int KeyRow() const { return keyRow_; }
  void ForgetKey() override { keyIndex_ = -1, keyRow_ = -1; }

 protected:
  bool DragKey(int dx, QPoint point, Qt::KeyboardModifiers modifiers) override;
  void Zoom(int x) override;
  void AfterPress(QPoint point) override;
  std::vector<float> BarKeys() const override;

 private:
  // The row's object and property when it is a property row.
  bool PropertyOfRow(int row, BasicObject*& object, int& property) const;
  std::vector<float> RowKeys(int row) const;
  // The list row beside height y, or -1 below the last.
  int RowAt(int y) const;
  int keyRow_ = -1;
};
