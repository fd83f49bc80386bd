/*
 * Paints the bars' pictures in code and keeps each finished one by name. BarPicture looks the name
 * up in the contents of the two bars and picks a builder: a button strip, a palette strip, an
 * unfolded palette or a background piece. Except for the background, the builders divide their
 * pixmap into cells and call DrawLook for each, which paints face and bevel and has DrawGlyph draw
 * the command's symbol in a unit square. Sizes come from the bar entries. As QPixmap is used
 * throughout, a QGuiApplication must exist before the first call.
 */
#include "app/shell/bar_pictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <map>

#include "app/shell/bar_contents.h"
#include "app/shell/palette_geometry.h"

namespace {

// The plate's greys. kHover is a little lighter than the face and kSunk a little darker, so a look
// can be told by its ground as well as by its bevel. BarFaceColour hands out kFace, which lets a
// bar's ground join the pictures without a seam.
const QColor kFace(192, 192, 192);
const QColor kHover(214, 214, 214);
const QColor kSunk(172, 172, 172);
const QColor kLight(255, 255, 255);
const QColor kShadow(112, 112, 112);
const QColor kDark(48, 48, 48);

// A glyph is drawn in a unit square (0..1 both ways), y downwards.
class Glyph {
 public:
  // Maps the unit square onto box until the destructor restores the painter: in a box of side 20
  // at (5, 5), the point (0.5, 0.5) lands on (15, 15). The painter must outlive the glyph, and any
  // save made on it meanwhile must be matched by a restore before the glyph ends.
  Glyph(QPainter& p, const QRectF& box) : p_(p) {
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing);
    p_.translate(box.topLeft());
    p_.scale(box.width(), box.height());
  }
  ~Glyph() { p_.restore(); }
  Glyph(const Glyph&) = delete;
  Glyph& operator=(const Glyph&) = delete;

  void Shape(const QPainterPath& path, const QColor& fill, const QColor& outline = kDark) {
    p_.setPen(Pen(outline));
    // A default QColor() is invalid and stands for no fill, which is how callers ask for a bare
    // outline.
    p_.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
    p_.drawPath(path);
  }
  void Poly(std::initializer_list<QPointF> points, const QColor& fill, const QColor& outline = kDark) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // Callers list each corner once; closing the path draws the last side back to the first
    // corner.
    path.closeSubpath();
    Shape(path, fill, outline);
  }
  void Box(double x, double y, double w, double h, const QColor& fill, const QColor& outline = kDark) {
    QPainterPath path;
    path.addRect(x, y, w, h);
    Shape(path, fill, outline);
  }
  void Disc(double cx, double cy, double rx, double ry, const QColor& fill, const QColor& outline = kDark) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    Shape(path, fill, outline);
  }
  // Coordinates are in the unit square, but width is in pixels, because Pen makes a cosmetic pen.
  void Line(double x1, double y1, double x2, double y2, const QColor& colour = kDark, double width = 1.2) {
    p_.setPen(Pen(colour, width));
    p_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  }
  void Dashed(double x, double y, double w, double h, const QColor& colour = kDark) {
    QPen pen = Pen(colour);
    pen.setStyle(Qt::DashLine);
    p_.setPen(pen);
    // Shape leaves its brush on the painter, so without this the rectangle would be filled with
    // the previous shape's colour.
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(QRectF(x, y, w, h));
  }
  // An arrow from (x1, y1) to (x2, y2), its head at the end.
  void Arrow(double x1, double y1, double x2, double y2, const QColor& colour) {
    Line(x1, y1, x2, y2, colour, 2);
    // The head is a triangle whose two back corners lie 0.2 from the tip, turned 0.5 radian to
    // either side of the shaft. For an arrow down from (0.5, 0.05) to (0.5, 0.6), the angle is a
    // quarter turn and the corners come to about (0.40, 0.42) and (0.60, 0.42).
    const double a = std::atan2(y2 - y1, x2 - x1), s = 0.2;
    Poly({{x2, y2}, {x2 - s * std::cos(a - 0.5), y2 - s * std::sin(a - 0.5)}, {x2 - s * std::cos(a + 0.5), y2 - s * std::sin(a + 0.5)}},
         colour, colour);
  }
  void Magnifier(double cx, double cy) {
    // The handle starts inside the lens, about 0.2 from a centre whose radius is 0.26, and is
    // drawn first so that the lens covers its end. It runs to (0.95, 0.95) wherever the lens is,
    // so the centre belongs up and left of that.
    Line(cx + 0.14, cy + 0.14, 0.95, 0.95, QColor(90, 60, 30), 3);
    Disc(cx, cy, 0.26, 0.26, QColor(200, 230, 255));
  }
  void Page(double x, double y, double w, double h) {
    // The top right corner is cut by a fixed 0.18, not by a share of the size, so w and h must be
    // larger than that.
    Poly({{x, y}, {x + w - 0.18, y}, {x + w, y + 0.18}, {x + w, y + h}, {x, y + h}}, kLight);
  }
  void Cloud(double cx, double cy, double s) {
    QPainterPath path;
    path.addEllipse(QPointF(cx - 0.16 * s, cy), 0.16 * s, 0.12 * s);
    path.addEllipse(QPointF(cx + 0.02 * s, cy - 0.08 * s), 0.17 * s, 0.15 * s);
    path.addEllipse(QPointF(cx + 0.2 * s, cy + 0.01 * s), 0.14 * s, 0.11 * s);
    // simplified() merges the three ellipses into one contour. Drawn as they are, they would show
    // their outlines inside the cloud, and the path's odd-even filling would leave gaps where two
    // overlap.
    Shape(path.simplified(), kLight, QColor(120, 120, 140));
  }
  void Mountain(double x, double y, double w, double h, const QColor& colour) {
    // Two peaks with a saddle between them: the main one at 0.35 of the width and full height, the
    // second at 0.7 of the width and 0.8 of the height.
    Poly({{x, y + h}, {x + 0.35 * w, y}, {x + 0.55 * w, y + 0.4 * h}, {x + 0.7 * w, y + 0.2 * h}, {x + w, y + h}}, colour);
  }
  // Three bars of different lengths against a line: rows side by side
  // (horizontal bars) or columns; align 0 at the start, 1 at the end, 2 centred.
  void AlignedBars(bool rows, int align) {
    const QColor colours[] = {QColor(200, 60, 60), QColor(60, 150, 60), QColor(60, 90, 200)};
    const double lengths[] = {0.4, 0.72, 0.24};
    for (int i = 0; i < 3; ++i) {
      const double length = lengths[i], across = 0.14 + 0.26 * i;
      // Bars start at 0.12, end at 0.88 or are centred on 0.5. The longest, 0.72, thus spans 0.12
      // to 0.84, 0.16 to 0.88 or 0.14 to 0.86.
      const double along = align == 0 ? 0.12 : align == 1 ? 0.88 - length : 0.5 - length / 2;
      if (rows) Box(along, across, length, 0.18, colours[i]);
      else Box(across, along, 0.18, length, colours[i]);
    }
    // At 0.1 or 0.9 the line runs just outside the bars' common ends. For centred bars it crosses
    // them, so it has to be drawn after them to be seen.
    const double line = align == 0 ? 0.1 : align == 1 ? 0.9 : 0.5;
    if (rows) Line(line, 0.04, line, 0.96, kDark, 1.5);
    else Line(0.04, line, 0.96, line, kDark, 1.5);
  }

 private:
  // Cosmetic pens keep their width in pixels under the glyph's scaling. Otherwise a width of 1
  // would be one whole unit, as wide as the glyph itself.
  QPen Pen(const QColor& colour, double width = 1) const {
    QPen pen(colour, width);
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
  }
  QPainter& p_;
};

const QColor kSky(110, 160, 230), kGrass(80, 150, 60), kEarth(150, 110, 60), kSun(250, 210, 40), kWater(50, 110, 210);
const QColor kRed(200, 60, 60), kBlue(60, 90, 200), kGreen(60, 150, 60), kYellow(240, 200, 60);

// The shapes within a case are painted in order, later ones over earlier ones, so their order is
// part of the picture. A command without a case draws nothing and leaves the bare button face.
// Returning destroys g, which also undoes any pen or brush a case sets on the painter itself.
void DrawGlyph(int command, QPainter& painter, const QRectF& box) {
  Glyph g(painter, box);
  switch (command) {
    case 10278:  // new scene: a blank page with a star
      g.Page(0.2, 0.05, 0.6, 0.9);
      g.Poly({{0.5, 0.35}, {0.56, 0.5}, {0.7, 0.52}, {0.58, 0.6}, {0.62, 0.75}, {0.5, 0.66}, {0.38, 0.75}, {0.42, 0.6}, {0.3, 0.52}, {0.44, 0.5}},
             kYellow);
      break;
    case 24332:  // open: a folder opening
      g.Poly({{0.05, 0.25}, {0.35, 0.25}, {0.42, 0.33}, {0.85, 0.33}, {0.85, 0.85}, {0.05, 0.85}}, QColor(220, 180, 60));
      // The front flap comes second and overlaps the back, which makes the folder look open.
      g.Poly({{0.2, 0.48}, {0.98, 0.48}, {0.85, 0.85}, {0.05, 0.85}}, QColor(250, 220, 110));
      break;
    case 10159:  // save: a disk
      g.Box(0.1, 0.1, 0.8, 0.8, kBlue);
      g.Box(0.25, 0.1, 0.5, 0.3, kLight);
      g.Box(0.28, 0.6, 0.44, 0.3, QColor(40, 40, 60));
      break;
    case 5000:  // cut: scissors
      g.Line(0.25, 0.1, 0.65, 0.7, kDark, 2);
      g.Line(0.75, 0.1, 0.35, 0.7, kDark, 2);
      // The rings have no fill, so the blade ends that reach into them stay visible.
      g.Disc(0.28, 0.78, 0.14, 0.14, QColor(), kRed);
      g.Disc(0.72, 0.78, 0.14, 0.14, QColor(), kRed);
      break;
    case 5001:  // copy: two pages
      g.Page(0.08, 0.05, 0.55, 0.65);
      // Its fill hides the part of the first page that lies behind it.
      g.Page(0.37, 0.3, 0.55, 0.65);
      break;
    case 5002:  // paste: a clipboard
      g.Box(0.15, 0.12, 0.7, 0.83, QColor(170, 120, 60));
      g.Box(0.35, 0.05, 0.3, 0.14, QColor(160, 160, 160));
      g.Page(0.28, 0.3, 0.44, 0.55);
      break;
    case 11843:  // duplicate: a cube and its offset copy
      g.Box(0.08, 0.08, 0.5, 0.5, kRed);
      g.Box(0.42, 0.42, 0.5, 0.5, QColor(240, 130, 130));
      break;
    case 139:  // scatter: copies turned and spread
      g.Box(0.05, 0.1, 0.25, 0.25, kRed);
      g.Poly({{0.62, 0.05}, {0.85, 0.2}, {0.7, 0.42}, {0.48, 0.28}}, kRed);
      g.Box(0.2, 0.6, 0.35, 0.35, kRed);
      g.Poly({{0.75, 0.55}, {0.95, 0.75}, {0.75, 0.95}, {0.55, 0.75}}, kRed);
      break;
    case 108: {  // undo: a curved arrow back
      QPainterPath path;
      path.moveTo(0.8, 0.8);
      path.cubicTo(0.95, 0.3, 0.55, 0.15, 0.25, 0.35);
      // An open curve needs the empty fill: with a colour, Qt would fill the area between the
      // curve and the straight line joining its ends.
      g.Shape(path, QColor(), kBlue);
      g.Poly({{0.08, 0.45}, {0.2, 0.18}, {0.38, 0.45}}, kBlue, kBlue);
      break;
    }
    case 51682:  // load atmosphere: a sky dome over the ground, an arrow in
      g.Poly({{0.05, 0.75}, {0.95, 0.75}, {0.95, 0.95}, {0.05, 0.95}}, kGrass);
      g.Shape([] {
        QPainterPath p;
        p.moveTo(0.05, 0.75);
        // The ellipse's centre is at y = 0.75, the ground's top edge. From 180 degrees, a sweep of
        // -180 goes clockwise over the top, from (0.05, 0.75) up to y = 0.15 and down to (0.95,
        // 0.75).
        p.arcTo(QRectF(0.05, 0.15, 0.9, 1.2), 180, -180);
        p.closeSubpath();
        return p;
      }(), kSky);
      g.Arrow(0.5, 0.05, 0.5, 0.6, kYellow);
      break;
    case 10376:  // sun and light: the sun and its rays
      for (int k = 0; k < 8; ++k) {
        // Eight steps of 45 degrees. The rays run from radius 0.3 to 0.46 and so keep a gap to the
        // disc of radius 0.24.
        const double a = k * M_PI / 4;
        g.Line(0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a), 0.5 + 0.46 * std::cos(a), 0.5 + 0.46 * std::sin(a), QColor(230, 150, 20), 1.5);
      }
      g.Disc(0.5, 0.5, 0.24, 0.24, kSun);
      break;
    case 10283:  // sky and clouds
      g.Box(0.05, 0.1, 0.9, 0.8, kSky);
      g.Cloud(0.5, 0.5, 1.3);
      break;
    case 10080:  // fog and haze: grey bands over a hill
      g.Mountain(0.05, 0.3, 0.9, 0.6, kGrass);
      // The fill's alpha of 220 lets the hill show faintly through the bands.
      for (int k = 0; k < 3; ++k) g.Box(0.02, 0.25 + 0.22 * k, 0.96, 0.1, QColor(200, 200, 210, 220), QColor(150, 150, 160));
      break;
    case 5012:  // walk the selection: a pointer stepping along three objects
      g.Box(0.05, 0.55, 0.22, 0.22, kBlue);
      g.Box(0.39, 0.55, 0.22, 0.22, kRed);
      g.Box(0.73, 0.55, 0.22, 0.22, kBlue);
      g.Arrow(0.1, 0.3, 0.85, 0.3, kDark);
      break;
    case 10001:  // material summary: four material balls
      g.Disc(0.28, 0.28, 0.2, 0.2, kRed);
      g.Disc(0.72, 0.28, 0.2, 0.2, kGreen);
      g.Disc(0.28, 0.72, 0.2, 0.2, kBlue);
      g.Disc(0.72, 0.72, 0.2, 0.2, kYellow);
      break;
    case 13462:  // frame the selection: corners round an object
      g.Disc(0.5, 0.5, 0.22, 0.22, kRed);
      for (double x : {0.08, 0.92})
        for (double y : {0.08, 0.92}) {
          // The arms turn towards the middle from whichever corner this is: at x = 0.08 the arm
          // ends at 0.33, at x = 0.92 it ends at 0.67.
          g.Line(x, y, x + (x < 0.5 ? 0.25 : -0.25), y, kDark, 2);
          g.Line(x, y, x, y + (y < 0.5 ? 0.25 : -0.25), kDark, 2);
        }
      break;
    case 13460:  // frame an area: a dashed area and a magnifier
      g.Dashed(0.05, 0.05, 0.65, 0.55);
      g.Magnifier(0.55, 0.55);
      break;
    case 10459:  // zoom in
      g.Magnifier(0.4, 0.4);
      g.Line(0.26, 0.4, 0.54, 0.4, kDark, 2);
      g.Line(0.4, 0.26, 0.4, 0.54, kDark, 2);
      break;
    case 10458:  // zoom out
      g.Magnifier(0.4, 0.4);
      g.Line(0.26, 0.4, 0.54, 0.4, kDark, 2);
      break;
    case 130:  // only the main view: one large pane over the four
      g.Box(0.05, 0.05, 0.9, 0.9, kLight);
      g.Line(0.5, 0.05, 0.5, 0.95);
      g.Line(0.05, 0.5, 0.95, 0.5);
      g.Box(0.5, 0.5, 0.45, 0.45, kSky);
      g.Arrow(0.6, 0.6, 0.2, 0.2, kRed);
      break;
    case 10483:  // display the last render: a framed landscape picture
      g.Box(0.05, 0.12, 0.9, 0.76, kSky);
      g.Mountain(0.05, 0.4, 0.9, 0.48, kGrass);
      g.Disc(0.75, 0.3, 0.08, 0.08, kSun);
      break;
    case 33333:  // save the last render: the picture and a disk
      g.Box(0.05, 0.05, 0.75, 0.6, kSky);
      g.Mountain(0.05, 0.3, 0.75, 0.35, kGrass);
      g.Box(0.5, 0.5, 0.45, 0.45, kBlue);
      g.Box(0.6, 0.5, 0.25, 0.15, kLight);
      break;
    case 2121:  // the time line: a track, ticks and a key
      g.Box(0.05, 0.42, 0.9, 0.16, kLight);
      for (int k = 0; k <= 4; ++k) g.Line(0.1 + 0.2 * k, 0.62, 0.1 + 0.2 * k, 0.78);
      // Drawn last, so the key covers the track and any tick beneath it.
      g.Poly({{0.6, 0.25}, {0.72, 0.5}, {0.6, 0.75}, {0.48, 0.5}}, kYellow);
      break;
    case 10344: {  // render: a lit ball over a floor
      g.Poly({{0.0, 0.95}, {0.2, 0.65}, {0.8, 0.65}, {1.0, 0.95}}, QColor(150, 150, 170));
      QRadialGradient shade(QPointF(0.4, 0.3), 0.45);
      shade.setColorAt(0, QColor(255, 230, 230));
      shade.setColorAt(1, QColor(170, 20, 20));
      // The glyph's helpers take plain colours, so the gradient goes to the painter directly. g's
      // scaling is still in force, hence unit coordinates for both gradient and ellipse. The
      // gradient's centre lies up and left of the ball's, which puts the highlight there.
      painter.setBrush(shade);
      painter.setPen(Qt::NoPen);
      painter.drawEllipse(QPointF(0.5, 0.45), 0.32, 0.32);
      break;
    }
    case 10088:  // render options: three sliders
      for (int k = 0; k < 3; ++k) {
        g.Line(0.2 + 0.3 * k, 0.08, 0.2 + 0.3 * k, 0.92, kDark, 1.5);
        // (k * 2) % 3 gives 0, 2, 1, so the knobs sit at heights 0.2, 0.64 and 0.42 instead of on
        // a slanted line.
        g.Box(0.1 + 0.3 * k, 0.2 + 0.22 * ((k * 2) % 3), 0.2, 0.14, kYellow);
      }
      break;
    case 107:  // terrain
      g.Mountain(0.02, 0.15, 0.96, 0.8, kEarth);
      // The snow cap has to fit the mountain above: its main peak is at x = 0.02 + 0.35 * 0.96,
      // about 0.36, and y = 0.15. Moving the mountain means moving these points too.
      g.Poly({{0.29, 0.2}, {0.36, 0.15}, {0.42, 0.26}}, kLight, kLight);
      break;
    case 10279:  // terrain editor: a pencil
      g.Poly({{0.15, 0.85}, {0.2, 0.65}, {0.7, 0.15}, {0.85, 0.3}, {0.35, 0.8}}, kYellow);
      // Repeats three of the pencil's corners, so the sharpened tip covers the end of the body
      // exactly.
      g.Poly({{0.15, 0.85}, {0.2, 0.65}, {0.35, 0.8}}, QColor(240, 200, 160));
      break;
    case 12713:  // vegetation: a tree
      g.Box(0.43, 0.6, 0.14, 0.35, kEarth);
      g.Disc(0.5, 0.38, 0.34, 0.32, kGreen);
      break;
    case 11844:  // load a species: a leaf
      g.Shape([] {
        QPainterPath p;
        p.moveTo(0.1, 0.9);
        p.cubicTo(0.1, 0.2, 0.6, 0.05, 0.95, 0.05);
        // The second curve ends where the first began, so the outline is complete without closing
        // the path.
        p.cubicTo(0.9, 0.5, 0.6, 0.9, 0.1, 0.9);
        return p;
      }(), QColor(90, 190, 70));
      g.Line(0.1, 0.9, 0.7, 0.3, QColor(30, 90, 30));
      break;
    case 127:  // load an object: an arrow into a tray
      g.Poly({{0.05, 0.6}, {0.25, 0.6}, {0.25, 0.8}, {0.75, 0.8}, {0.75, 0.6}, {0.95, 0.6}, {0.95, 0.95}, {0.05, 0.95}}, QColor(150, 150, 170));
      g.Arrow(0.5, 0.05, 0.5, 0.7, kGreen);
      break;
    case 128:  // save an object: an arrow out of a tray
      g.Poly({{0.05, 0.6}, {0.25, 0.6}, {0.25, 0.8}, {0.75, 0.8}, {0.75, 0.6}, {0.95, 0.6}, {0.95, 0.95}, {0.05, 0.95}}, QColor(150, 150, 170));
      // The tray is the same as for loading; the swapped arrow ends and the colour tell the two
      // apart.
      g.Arrow(0.5, 0.7, 0.5, 0.05, kRed);
      break;
    case 5010:  // group: three objects in one frame
      g.Dashed(0.05, 0.05, 0.9, 0.9);
      g.Disc(0.3, 0.32, 0.15, 0.15, kRed);
      g.Box(0.55, 0.2, 0.28, 0.28, kBlue);
      g.Poly({{0.5, 0.58}, {0.72, 0.88}, {0.28, 0.88}}, kGreen);
      break;
    case 5011:  // ungroup: the three objects apart
      g.Disc(0.17, 0.2, 0.15, 0.15, kRed);
      g.Box(0.68, 0.05, 0.28, 0.28, kBlue);
      g.Poly({{0.5, 0.6}, {0.74, 0.95}, {0.26, 0.95}}, kGreen);
      g.Arrow(0.42, 0.45, 0.2, 0.45, kDark);
      g.Arrow(0.58, 0.45, 0.8, 0.45, kDark);
      break;
    case 5008:  // flip vertically: a shape over its mirror image
      g.Poly({{0.2, 0.42}, {0.8, 0.42}, {0.2, 0.08}}, kBlue);
      // Each y is 1 minus its partner above: 0.42 becomes 0.58 and 0.08 becomes 0.92, mirrored
      // about the line at 0.5.
      g.Poly({{0.2, 0.58}, {0.8, 0.58}, {0.2, 0.92}}, QColor(160, 180, 240));
      g.Line(0.05, 0.5, 0.95, 0.5, kRed, 1.5);
      break;
    case 5009:  // flip horizontally
      g.Poly({{0.42, 0.2}, {0.42, 0.8}, {0.08, 0.2}}, kBlue);
      g.Poly({{0.58, 0.2}, {0.58, 0.8}, {0.92, 0.2}}, QColor(160, 180, 240));
      g.Line(0.5, 0.05, 0.5, 0.95, kRed, 1.5);
      break;
    case 138:  // drop: an object falling onto the ground
      g.Box(0.05, 0.82, 0.9, 0.13, kEarth);
      g.Box(0.3, 0.05, 0.4, 0.3, kRed);
      g.Arrow(0.5, 0.38, 0.5, 0.78, kDark);
      break;
    case 140:  // water plane: waves
      for (int k = 0; k < 3; ++k) {
        QPainterPath wave;
        const double y = 0.3 + 0.22 * k;
        wave.moveTo(0.05, y);
        wave.cubicTo(0.2, y - 0.15, 0.35, y + 0.15, 0.5, y);
        // The control points on both sides of (0.5, y) lie on one straight line through it, so the
        // two halves join without a kink.
        wave.cubicTo(0.65, y - 0.15, 0.8, y + 0.15, 0.95, y);
        g.Shape(wave, QColor(), kWater);
      }
      break;
    case 141:  // ground plane: a flat field
      g.Poly({{0.3, 0.35}, {0.95, 0.35}, {0.7, 0.85}, {0.05, 0.85}}, kGrass);
      g.Line(0.4, 0.6, 0.7, 0.6, kEarth);
      break;
    case 142:  // cloud plane: clouds over a flat layer
      g.Poly({{0.3, 0.55}, {0.95, 0.55}, {0.7, 0.9}, {0.05, 0.9}}, QColor(200, 210, 230));
      g.Cloud(0.5, 0.35, 1.1);
      break;
    case 101: {  // sphere
      QRadialGradient shade(QPointF(0.4, 0.35), 0.5);
      shade.setColorAt(0, QColor(220, 230, 255));
      shade.setColorAt(1, kBlue);
      painter.setBrush(shade);
      painter.setPen(Qt::NoPen);
      painter.drawEllipse(QPointF(0.5, 0.5), 0.4, 0.4);
      break;
    }
    case 102:  // cylinder
      // The outline has the fill's colour because the box's top and bottom edges must not show.
      // The discs close the ends, and the two lines below draw the dark sides.
      g.Box(0.2, 0.2, 0.6, 0.6, kBlue, kBlue);
      g.Disc(0.5, 0.8, 0.3, 0.1, kBlue);
      g.Disc(0.5, 0.2, 0.3, 0.1, QColor(150, 170, 240));
      g.Line(0.2, 0.2, 0.2, 0.8);
      g.Line(0.8, 0.2, 0.8, 0.8);
      break;
    case 103:  // cube
      g.Poly({{0.15, 0.35}, {0.6, 0.35}, {0.6, 0.85}, {0.15, 0.85}}, kBlue);
      // The faces share their corner points, so changing one corner means changing it in each face
      // that uses it. A lighter top and a darker side give the depth.
      g.Poly({{0.15, 0.35}, {0.4, 0.12}, {0.85, 0.12}, {0.6, 0.35}}, QColor(150, 170, 240));
      g.Poly({{0.6, 0.35}, {0.85, 0.12}, {0.85, 0.62}, {0.6, 0.85}}, QColor(30, 50, 140));
      break;
    case 105:  // pyramid
      g.Poly({{0.5, 0.1}, {0.1, 0.8}, {0.55, 0.9}}, kBlue);
      g.Poly({{0.5, 0.1}, {0.55, 0.9}, {0.9, 0.75}}, QColor(30, 50, 140));
      break;
    case 104:  // cone
      g.Disc(0.5, 0.8, 0.35, 0.12, QColor(30, 50, 140));
      // The triangle covers the back half of the base disc and leaves its front curve showing
      // below y = 0.8.
      g.Poly({{0.5, 0.08}, {0.15, 0.8}, {0.85, 0.8}}, kBlue);
      break;
    case 11845:  // plane: a flat square
      g.Poly({{0.25, 0.3}, {0.95, 0.3}, {0.75, 0.75}, {0.05, 0.75}}, kBlue);
      break;
    case 5018: {  // Boolean difference: a solid with a bite out of it
      QPainterPath solid, dug;
      solid.addEllipse(QPointF(0.38, 0.5), 0.32, 0.32);
      dug.addEllipse(QPointF(0.65, 0.5), 0.28, 0.28);
      g.Shape(solid.subtracted(dug), kRed);
      // The outline of the removed solid shows what made the bite.
      g.Shape(dug, QColor(), kDark);
      break;
    }
    case 5016: {  // Boolean union
      QPainterPath a, b;
      a.addEllipse(QPointF(0.36, 0.5), 0.3, 0.3);
      b.addEllipse(QPointF(0.64, 0.5), 0.3, 0.3);
      // With centres 0.28 apart and radii of 0.3 the circles overlap, and united() drops the
      // outlines inside.
      g.Shape(a.united(b), kRed);
      break;
    }
    case 5017: {  // Boolean intersection
      QPainterPath a, b;
      a.addEllipse(QPointF(0.36, 0.5), 0.3, 0.3);
      b.addEllipse(QPointF(0.64, 0.5), 0.3, 0.3);
      g.Shape(a, QColor(), kShadow);
      g.Shape(b, QColor(), kShadow);
      // Drawn over both faint circles, so the common part stands out in red.
      g.Shape(a.intersected(b), kRed);
      break;
    }
    case 10046:  // point light: a glowing point
      for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4;
        g.Line(0.5 + 0.18 * std::cos(a), 0.5 + 0.18 * std::sin(a), 0.5 + 0.42 * std::cos(a), 0.5 + 0.42 * std::sin(a), kSun, 1);
      }
      g.Disc(0.5, 0.5, 0.12, 0.12, QColor(255, 250, 200));
      break;
    case 10047:  // spot light: a lamp and its cone
      g.Poly({{0.35, 0.25}, {0.05, 0.95}, {0.95, 0.95}, {0.65, 0.25}}, QColor(255, 240, 150, 200), QColor(220, 180, 60));
      g.Box(0.3, 0.05, 0.4, 0.22, kShadow);
      break;
    case 129:  // directional light: parallel rays
      // Start and end shift by the same 0.2 per step, which keeps the arrows parallel.
      for (int k = 0; k < 3; ++k) g.Arrow(0.1 + 0.2 * k, 0.1, 0.5 + 0.2 * k, 0.85, QColor(230, 150, 20));
      break;
    case 255:  // centres on one vertical line
      // Rows are horizontal bars, and their common line is vertical; with false, as for the tops
      // and bottoms below, both turn round.
      g.AlignedBars(true, 2);
      break;
    case 256:  // centres on one horizontal line
      g.AlignedBars(false, 2);
      break;
    case 254:  // left sides
      g.AlignedBars(true, 0);
      break;
    case 253:  // right sides
      g.AlignedBars(true, 1);
      break;
    case 251:  // top sides
      g.AlignedBars(false, 0);
      break;
    case 252:  // bottom sides
      g.AlignedBars(false, 1);
      break;
    case 5013:  // select by wireframe colour: outlines of one colour
      g.Box(0.08, 0.08, 0.35, 0.35, QColor(), kRed);
      g.Disc(0.72, 0.3, 0.2, 0.2, QColor(), kRed);
      g.Poly({{0.5, 0.55}, {0.85, 0.92}, {0.15, 0.92}}, QColor(), kRed);
      break;
    case 5015:  // select by material: balls of one material
      for (double x : {0.25, 0.75})
        for (double y : {0.28, 0.72}) {
          g.Disc(x, y, 0.2, 0.2, QColor(190, 140, 60));
          g.Line(x - 0.15, y, x + 0.15, y, QColor(120, 80, 30));
        }
      break;
    case 5014:  // select by type: three cubes
      for (const QPointF& at : {QPointF(0.05, 0.55), QPointF(0.55, 0.55), QPointF(0.3, 0.08)}) {
        g.Box(at.x(), at.y(), 0.32, 0.32, QColor(110, 110, 200));
        g.Line(at.x(), at.y(), at.x() + 0.08, at.y() - 0.06);
      }
      break;
    default:
      break;
  }
}

QRectF GlyphBox(const QRectF& cell) {
  // Leaves 3.5 pixels on each side of the shorter direction and centres the square in the other: a
  // 31 by 31 cell gives a side of 24 starting at 3.5. The cell must be larger than 7 both ways.
  // The margin also takes the one pixel shift of the pressed looks.
  const double side = std::min(cell.width(), cell.height()) - 7;
  return {cell.center().x() - side / 2, cell.center().y() - side / 2, side, side};
}

// Light above and left with dark below and right looks raised; callers swap the two colours for a
// sunken button. The second pair is drawn last and so owns the two corners both pairs touch.
void Bevel(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p.setPen(topLeft);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(bottomRight);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

// The glyph as a grey relief: its whole ink light a pixel down and right,
// then the glyph itself in greys, dimmed, so that no colour remains.
void Embossed(QPainter& p, const QRect& cell, int command) {
  QImage ink(cell.size(), QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it must be cleared before the glyph's smooth edges are
  // blended into it.
  ink.fill(Qt::transparent);
  {
    // This painter lives in its own block so that it has finished with the image before the pixels
    // are copied and read.
    QPainter ip(&ink);
    DrawGlyph(command, ip, GlyphBox(QRectF(QPointF(0, 0), QSizeF(cell.size()))));
  }
  QImage light = ink, grey = ink;
  for (int y = 0; y < ink.height(); ++y)
    for (int x = 0; x < ink.width(); ++x) {
      const QRgb c = ink.pixel(x, y);
      const int alpha = qAlpha(c);
      // Squeezes the greys into 96 to 210: black gives 96, white 96 + 114 = 210. Dark ink is
      // lifted and bright ink dimmed, so the glyph looks faded but keeps its shading.
      const int v = 96 + qGray(c) * 45 / 100;
      // Both copies keep the ink's alpha, so the relief has the same smooth edges as the glyph and
      // empty pixels stay empty.
      light.setPixel(x, y, qRgba(255, 255, 255, alpha));
      grey.setPixel(x, y, qRgba(v, v, v, alpha));
    }
  // The white copy goes first; the grey one then covers it except for a rim at the lower right.
  p.drawImage(cell.topLeft() + QPoint(1, 1), light);
  p.drawImage(cell.topLeft(), grey);
}

// One look of a command's button in cell.
void DrawLook(QPainter& p, const QRect& cell, int command, int look, int second) {
  p.save();
  // Cells lie side by side in a strip, and the clip keeps shifted glyphs and the relief's rim out
  // of the neighbour.
  p.setClipRect(cell);
  const QRect edge = cell.adjusted(0, 0, -1, -1);
  const QRectF box = GlyphBox(QRectF(cell));
  // The numbers are those of GadgetLook, so a strip's column and a gadget's look agree.
  switch (look) {
    case 1:
      p.fillRect(cell, kHover);
      Bevel(p, edge, kLight, kShadow);
      DrawGlyph(command, p, box);
      break;
    case 2:
      p.fillRect(cell, kSunk);
      Bevel(p, edge, kShadow, kLight);
      // Moved with the sunken face by one pixel, so the symbol seems to go down with the button.
      DrawGlyph(command, p, box.translated(1, 1));
      break;
    case 3:
      p.fillRect(cell, kFace);
      Embossed(p, cell, command);
      break;
    case 4: {
      p.fillRect(cell, kSunk);
      Bevel(p, edge, kShadow, kLight);
      DrawGlyph(command, p, box.translated(1, 1));
      // The second command's mark in the corner, on a light tag.
      const double side = std::round(box.width() * 0.55);
      // QRect's right() is the last pixel inside, hence the + 1 to reach the true edge. In a 31
      // wide cell at 0 the tag runs from 31 - 13 - 2 = 16 to 29.
      const QRectF tag(cell.right() + 1 - side - 2, cell.bottom() + 1 - side - 2, side, side);
      p.setPen(kShadow);
      p.setBrush(kLight);
      p.drawRect(tag);
      DrawGlyph(second, p, tag.adjusted(1, 1, -1, -1));
      break;
    }
    default:
      p.fillRect(cell, kFace);
      DrawGlyph(command, p, box);
      break;
  }
  p.restore();
}

QPixmap ButtonStrip(const BarGadgetEntry& e) {
  QPixmap strip(e.strip.width, e.strip.height);
  strip.fill(kFace);
  QPainter p(&strip);
  // looks must not be 0. A strip 155 wide with 5 looks has cells of 31; pixels left over by the
  // division keep the plain face from the fill above.
  const int width = e.strip.width / e.looks;
  for (int look = 0; look < e.looks; ++look)
    DrawLook(p, QRect(look * width, 0, width, e.strip.height), e.command, look, e.secondCommand);
  return strip;
}

// Lays the cells out as PaletteButtonGadget::PaintColumnX reads them: the members side by side,
// repeated for looks 0 to 3. Member 1 of 3 in look 2 starts at (2 * 3 + 1) * 31 = 217. The entry's
// strip therefore needs 124 pixels of width per member, and 31 must stay equal to
// kPaletteCellWidth.
QPixmap PaletteStrip(const BarGadgetEntry& e) {
  QPixmap strip(e.strip.width, e.strip.height);
  strip.fill(kFace);
  QPainter p(&strip);
  const int members = static_cast<int>(e.members.size());
  for (int look = 0; look < 4; ++look)
    for (int k = 0; k < members; ++k)
      DrawLook(p, QRect((look * members + k) * 31, 0, 31, e.strip.height), e.members[static_cast<std::size_t>(k)], look, 0);
  return strip;
}

QPixmap UnfoldedPalette(const BarGadgetEntry& e) {
  const PictureSize& size = e.palettePicture;
  QPixmap picture(size.width, size.height);
  picture.fill(kFace);
  QPainter p(&picture);
  // The picture holds the palette twice, side by side: resting on the left, highlighted on the
  // right.
  const int members = static_cast<int>(e.members.size()), half = size.width / 2;
  for (int k = 0; k < members; ++k) {
    const BarRect r = PaletteMemberRect(k, members, size.height);
    const int command = e.members[static_cast<std::size_t>(k)];
    DrawLook(p, QRect(r.left, r.top, r.Width(), r.Height()), command, 0, 0);
    // Same place as the resting cell but half a picture further right, so one member's two looks
    // differ by that offset alone.
    DrawLook(p, QRect(half + r.left, r.top, r.Width(), r.Height()), command, 1, 0);
  }
  // The palette's own frame, on both halves.
  for (int x : {0, half}) Bevel(p, QRect(x, 0, half - 1, size.height - 1), kLight, kDark);
  return picture;
}

// A background piece: the buttons' face, with an etched edge where the bar
// ends, so that the bar reads as one plate.
QPixmap BackgroundPiece(const BarGadgetEntry& e) {
  QPixmap picture(e.strip.width, e.strip.height);
  picture.fill(kFace);
  QPainter p(&picture);
  const std::string name = e.strip.name;
  p.setPen(kShadow);
  if (name == "ToolBarBackLeft") {
    // Two upright ridges, at x = 4 and x = 8, each a light line with a dark one to its right. They
    // stop 4 pixels short of the top and the bottom.
    for (int x : {4, 8}) {
      p.setPen(kLight);
      p.drawLine(x, 4, x, e.strip.height - 5);
      p.setPen(kShadow);
      p.drawLine(x + 1, 4, x + 1, e.strip.height - 5);
    }
  } else if (name == "ObjectBarBackTop") {
    p.setPen(kLight);
    p.drawLine(0, 1, e.strip.width - 1, 1);
    p.setPen(kShadow);
    p.drawLine(0, 2, e.strip.width - 1, 2);
  } else if (name == "ToolBarBackMiddle") {
    // Dark on the left and light on the right, the reverse of the left piece's ridges, which makes
    // this one read as a groove.
    p.setPen(kShadow);
    p.drawLine(3, 4, 3, e.strip.height - 5);
    p.setPen(kLight);
    p.drawLine(4, 4, 4, e.strip.height - 5);
  }
  return picture;
}

// Finds the entry that owns a picture name, the control bar's before the object bar's, and tells
// through unfolded which of its two pictures was meant. unfolded is written just when something is
// found, so the caller sets it beforehand. The result points into the bar's contents and is not
// the caller's to free.
const BarGadgetEntry* EntryFor(const std::string& name, bool* unfolded) {
  for (const BarContents* bar : {&ControlBarContents(), &ObjectToolbarContents()})
    for (const BarGadgetEntry& e : bar->gadgets) {
      if (name == e.strip.name) {
        *unfolded = false;
        return &e;
      }
      // Entries without a palette have a null name here, and comparing a std::string with a null
      // pointer is undefined, so the null test comes first.
      if (e.palettePicture.name && name == e.palettePicture.name) {
        *unfolded = true;
        return &e;
      }
    }
  return nullptr;
}

}  // namespace

QColor BarFaceColour() { return kFace; }

// Each known picture is drawn at its first request and kept. A std::map does not move its elements
// when others are added, so a returned reference stays valid through later calls. An unknown name
// gives a shared null pixmap and is not stored.
const QPixmap& BarPicture(const std::string& name) {
  static std::map<std::string, QPixmap> drawn;
  static const QPixmap none;
  if (auto found = drawn.find(name); found != drawn.end()) return found->second;
  bool unfolded = false;
  const BarGadgetEntry* e = EntryFor(name, &unfolded);
  if (!e) return none;
  // The order of the tests matters. A palette's entry owns two pictures, so unfolded is asked
  // first; the palette kind comes before the count of looks, which is meant for the other kinds.
  // What remains with a single look is a background piece.
  QPixmap picture = unfolded                          ? UnfoldedPalette(*e)
                    : e->kind == GadgetClass::Palette ? PaletteStrip(*e)
                    : e->looks == 1                   ? BackgroundPiece(*e)
                                                      : ButtonStrip(*e);
  return drawn.emplace(name, std::move(picture)).first->second;
}

// Lists the same two fields EntryFor compares, so BarPicture finds an entry for each name. A
// palette's entry gives two names, and a name used by several entries is repeated.
std::vector<std::string> BarPictureNames() {
  std::vector<std::string> names;
  for (const BarContents* bar : {&ControlBarContents(), &ObjectToolbarContents()})
    for (const BarGadgetEntry& e : bar->gadgets) {
      names.push_back(e.strip.name);
      if (e.palettePicture.name) names.push_back(e.palettePicture.name);
    }
  return names;
}
