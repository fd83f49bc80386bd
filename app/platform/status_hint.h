#pragma once
// The status bar's hint line, for code that has no frame at hand (a
// control's popup menu): the frame installs where the text goes.
#include <functional>
#include <string>

// Null: hints go nowhere.
void SetStatusHintHandler(std::function<void(const std::string&)> handler);
// Shows text as the hint; empty clears it.
void SetStatusHint(const std::string& text);
// The hint of a menu item: the message table's text of its command id, at
// most 200 characters; empty when the table has none.
std::string CommandHint(int id);
