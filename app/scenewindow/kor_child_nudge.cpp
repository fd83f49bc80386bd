// The scene window's keyboard edits of the active view: the six nudges, the
// six alignments and the two flips (view_edits.h does the work).
#include <QWidget>

#include "app/platform/key_state.h"
#include "app/scenewindow/kor_child.h"
#include "app/views/kor_wireframe.h"
#include "app/views/view_edits.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"

// Looks the id up in two tables and then among the flips, and returns a callable that does the
// edit when run. Any other id gives an empty one. The callable holds this window's pointer and
// must not outlive it.
CommandCall TKorChild::FindNudgeCommand(int id) {
  struct Nudge {
    int id;
    NudgeOp op;
  };
  static constexpr Nudge nudges[] = {{5003, NudgeOp::Up},         {5004, NudgeOp::Down},
                                     {5005, NudgeOp::Right},      {5006, NudgeOp::Left},
                                     {10319, NudgeOp::PageDown}, {10321, NudgeOp::PageUp}};
  struct Align {
    int id;
    AlignOp op;
  };
  static constexpr Align aligns[] = {{255, AlignOp::CentresVertically}, {256, AlignOp::CentresHorizontally},
                                     {251, AlignOp::TopSides},          {252, AlignOp::BottomSides},
                                     {254, AlignOp::LeftSides},         {253, AlignOp::RightSides}};
  // Evaluated when the command runs, not when it is looked up, so the edit goes to the view active
  // at that moment.
  auto active = [this]() -> TKorWireFrame& { return *Views[static_cast<std::size_t>(GetActiveViewIndex())]; };
  for (const Nudge& n : nudges)
    if (n.id == id)
      return [this, op = n.op, active] {
        TKorWireFrame& view = active();
        // Shift and Ctrl are likewise read at run time, from the recorded key state.
        const NudgeKeys keys{IsKeyDown(Key::Shift), IsKeyDown(Key::Ctrl)};
        RunNudge(*this, view.Core(), op, keys, static_cast<float>(EngineEnvironment().GridStep.x));
        // repaint() draws at once instead of queuing, so each step shows before the next key is
        // handled.
        if (view.Widget()) view.Widget()->repaint();
      };
  for (const Align& a : aligns)
    if (a.id == id) return [this, op = a.op, active] { RunAlign(*this, active().Core(), op); };
  if (id == 5008 || id == 5009)
    return [this, vertically = id == 5008, active] { RunFlip(*this, active().Core(), vertically); };
  return {};
}
