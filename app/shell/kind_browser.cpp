/*
 * Runs the browser over one kind's collections in the shared table and returns the chosen path, or
 * nothing for an unknown kind, a cancel or an empty choice.
 */
#include "app/shell/kind_browser.h"

#include "app/browser/browser.h"
#include "app/platform/ui_context.h"
#include "app/shell/kind_table.h"

std::optional<std::string> RunKindBrowser(int kind, int previewWidth, int previewHeight, TWindow& owner) {
  if (kind < 0 || kind >= kKindCount) return std::nullopt;
  std::string chosen;
  TBrowser browser(KindTable()[static_cast<std::size_t>(kind)], previewWidth, previewHeight, chosen, &owner);
  if (browser.Execute() != kIdOk || chosen.empty()) return std::nullopt;
  return chosen;
}
