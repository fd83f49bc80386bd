// The scene window's grouping, walking, Select by, zoom, drop and Frame all
// commands: the views' rectangles and the pointer go to the document's
// commands as values.
#include <QWidget>

#include "app/platform/pointer_screen.h"
#include "app/scenewindow/arrange_commands.h"
#include "app/scenewindow/kor_child.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"

void TKorChild::CmZoomAtCursor(bool in) {
  if (EngineEnvironment().CenterZoomOnCursor) {
    std::array<TRect, 4> rects;
    std::array<ViewPoint, 4> pointer;
    const QPoint screen = CurrentPointerScreen().Position();
    for (std::size_t i = 0; i < 4; ++i) {
      QWidget* widget = Views[i]->Widget();
      if (!widget || !widget->isVisible()) {
        pointer[i] = {-1, -1};  // outside the empty rectangle
        continue;
      }
      rects[i] = Views[i]->GetDrawRect();
      const QPoint client = widget->mapFromGlobal(screen);
      pointer[i] = {client.x(), client.y()};
    }
    const int view = ViewHoldingPointer(rects, pointer);
    // The main view's pan does nothing. The pan centres the client area,
    // which the caption puts below the drawn picture's centre: shifted by
    // the difference, the point under the pointer ends where it is drawn.
    if (view >= 0) {
      const std::size_t i = static_cast<std::size_t>(view);
      const TRect& r = rects[i];
      const QSize client = Views[i]->Widget()->size();
      const int shiftX = client.width() / 2 - (r.left + r.right) / 2;
      const int shiftY = client.height() / 2 - (r.top + r.bottom) / 2;
      Views[i]->Core().PanTo(Scene, pointer[i].x + shiftX, pointer[i].y + shiftY);
    }
  }
  ZoomViews(*this, in);
}

void TKorChild::CmFrameAll() {
  FrameViews(*this, {Views[1]->GetDrawRect(), Views[2]->GetDrawRect(), Views[3]->GetDrawRect()});
}

CommandCall TKorChild::FindArrangeCommand(int id) {
  switch (id) {
    case 5010: return [this] { GroupSelected(*this, AggregateKind::Group); };
    case 5016: return [this] { GroupSelected(*this, AggregateKind::Union); };
    case 5017: return [this] { GroupSelected(*this, AggregateKind::Intersection); };
    case 5018: return [this] { GroupSelected(*this, AggregateKind::Difference); };
    case 5011: return [this] { UngroupSelected(*this); };
    case 5012: return [this] { WalkSelection(*this); };
    case 5013: return [this] { SelectByAttribute(*this, SelectAttribute::WireframeColour); };
    case 5014: return [this] { SelectByAttribute(*this, SelectAttribute::ObjectType); };
    case 5015: return [this] { SelectByAttribute(*this, SelectAttribute::Material); };
    case 10459: return [this] { ZoomViews(*this, true); };
    case 10458: return [this] { ZoomViews(*this, false); };
    case 13459: return [this] { CmZoomAtCursor(true); };
    case 13458: return [this] { CmZoomAtCursor(false); };
    case 138: return [this] { DropSelected(*this); };
    case 13462: return [this] { CmFrameAll(); };
    default: return {};
  }
}
