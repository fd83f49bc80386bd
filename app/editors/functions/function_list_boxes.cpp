/*
 * Copies the noise and combination lists into a window's combo boxes in list order, so that a box
 * position converts directly to a code.
 */
#include "app/editors/functions/function_list_boxes.h"

#include <QComboBox>
#include <span>

#include "app/editors/functions/function_lists.h"
#include "app/platform/window.h"

namespace {
constexpr int kNoiseBox = 10374;
constexpr int kCombinationBox = 115;

void Append(TWindow& window, int id, std::span<const ListEntry> entries) {
  auto* box = qobject_cast<QComboBox*>(window.Control(id));
  // The cast gives null for a missing control and for one of another type; nothing is added then.
  if (!box) return;
  for (const ListEntry& entry : entries)
    box->addItem(QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size())));
}
}  // namespace

void FillNoiseTypeList(TWindow& window, bool full) {
  FillNoiseTypeNames();
  Append(window, kNoiseBox, NoiseList().first(full ? kNoiseListSize : kShortNoiseListSize));
}

void FillCombinationModeList(TWindow& window) { Append(window, kCombinationBox, CombinationList()); }
