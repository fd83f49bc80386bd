#pragma once
// Child controls that keep their picture off screen: the owner draws into
// the picture whenever it likes (BeginDraw ... EndDraw), and painting only
// copies it to the screen. TFen is the owner-drawn child every picture and
// colour control is built on; TAffichageImage the picture display, with an
// optional frame, selection mark and focus rectangle; TAffichageImageBordure
// a display in a fixed sunken frame with a red outline to mark it (the
// current one of several previews); TAffichageImageNotify a display that
// reports the left button's presses, moves and releases to its parent
// window.
//
// Controls are made once the parent's window exists (in its SetupWindow);
// the display's own setup runs in its constructor.
#include <QImage>
#include <QWidget>
#include <functional>

class QPainter;
class TDib24;
class TWindow;

class TFen : public QWidget {
 public:
  // At (left, top), (right - left) x (bottom - top), id 0.
  TFen(int left, int top, int right, int bottom, TWindow* parent);
  TFen(int x, int y, int width, int height, int id, TWindow* parent);
  // In the place and size of the parent's control resourceId, which it
  // replaces.
  TFen(int resourceId, TWindow* parent);

  int Id() const { return id_; }
  TWindow* ParentWindow() const { return parent_; }
  // A click also tells the parent (code 0), as an owner-drawn button does;
  // off unless asked.
  void SetClickNotify(bool on) { clickNotify_ = on; }

 protected:
  // A double click tells the parent, as an owner-drawn button does (code 5).
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Place(int x, int y, int width, int height);
  TWindow* parent_;
  int id_;
  bool clickNotify_ = false;
};

class TAffichageImage : public TFen {
 public:
  enum Style : int { StyleSunken = 1, StyleSelectable = 2, StyleFocus = 4, StyleInnerMargin = 8 };
  // The classic button face the picture is cleared to.
  static QColor ButtonFace();

  TAffichageImage(int left, int top, int right, int bottom, TWindow* parent, int style);
  TAffichageImage(int x, int y, int width, int height, int id, TWindow* parent, int style);
  TAffichageImage(int resourceId, TWindow* parent, int style);

  // A painter on the picture; hand it back to EndDraw, which shows the new
  // picture at the next paint.
  QPainter* BeginDraw();
  void EndDraw(QPainter* painter);
  // Fills the picture with the button face.
  void Clear();
  // (0, 0, picture width, picture height): the client less the frame.
  QRect GetPictureRect() const;
  // The window's new size and a new picture (content undefined until drawn).
  // For displays of style 0.
  void Resize(int width, int height);
  void SetSelected(bool selected);
  bool Selected() const { return selected_; }
  bool Focused() const { return focused_; }
  int StyleBits() const { return style_; }
  // Copies a 24-bit picture (rows bottom-up) into the picture at (x, y).
  void ShowPicture(const TDib24& picture, int x = 0, int y = 0);
  const QImage& Picture() const { return picture_; }
  // For a writer of whole rows of pixels; update() shows them.
  QImage& WritablePicture() { return picture_; }

 protected:
  virtual void EvPaint(QPainter& painter);
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Whether a 3-pixel frame surrounds the picture.
  virtual bool Framed() const { return (style_ & (StyleSunken | StyleSelectable)) != 0; }
  // The focus rectangle over the client inset by 4.5 pixels (truncated).
  void DrawFocusRect(QPainter& painter) const;

 private:
  void SetUp();
  int style_;
  bool focused_ = false;
  bool selected_ = false;
  QImage picture_;
};

// Always style 0: the picture keeps the size given, the window grows by 3
// pixels on each side for the frame.
class TAffichageImageBordure : public TAffichageImage {
 public:
  static QColor HighlightLight() { return QColor(255, 0, 0); }  // bottom and right edges
  static QColor HighlightDark() { return QColor(128, 0, 0); }   // top and left edges

  TAffichageImageBordure(int left, int top, int right, int bottom, TWindow* parent);
  TAffichageImageBordure(int x, int y, int width, int height, int id, TWindow* parent);
  TAffichageImageBordure(int resourceId, TWindow* parent);

  // The outline along the window's edge: red while on, the button face once
  // it goes off. Off while off leaves the window alone.
  void SetHighlight(bool on);
  bool Highlight() const { return highlight_; }

 protected:
  void EvPaint(QPainter& painter) override;
  bool Framed() const override { return true; }
  // A side x side picture in its frame, at the resource rectangle's corner,
  // or centred in it when fonts are large.
  void PlaceSquare(int side);

 private:
  void SetUp();
  bool highlight_ = false;
};

class TAffichageImageNotify : public TAffichageImage {
 public:
  // The mouse messages sent to the parent.
  enum Message : int { kMouseMove = 0x200, kLeftButtonDown = 0x201, kLeftButtonUp = 0x202 };
  // message, the control's id and the point in the parent window's
  // coordinates.
  using Notify = std::function<void(int message, int id, QPoint point)>;

  using TAffichageImage::TAffichageImage;
  void SetNotify(Notify notify) { notify_ = std::move(notify); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Moves and the release are clamped to the control while the button is held.
  void Send(int message, QPoint local, bool clamp);
  Notify notify_;
};
