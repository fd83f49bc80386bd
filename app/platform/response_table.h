#pragma once
// Per-class tables that bind command ids (and notification codes) to member
// operations. A class's Find searches its own table, then its base's, so an
// entry naming a virtual operation reaches the most derived override and a
// derived class changes a binding by adding an entry of its own.
#include <functional>
#include <initializer_list>
#include <vector>

// Matches every notification code of an id.
constexpr int kAnyCode = -1;

using CommandCall = std::function<void()>;

template <class T>
class ResponseTable {
 public:
  struct Entry {
    int id;
    int code;
    void (T::*command)();        // for a plain command
    void (T::*notify)(int code);  // for a notification that wants its code
  };
  // id with notification code (0: a button's click, a menu's command).
  static Entry Command(int id, void (T::*fn)(), int code = 0) { return {id, code, fn, nullptr}; }
  // Every notification of id, with its code.
  static Entry Notify(int id, void (T::*fn)(int)) { return {id, kAnyCode, nullptr, fn}; }

  ResponseTable(std::initializer_list<Entry> entries) : entries_(entries) {}

  // The call of the first entry for (id, code), or an empty call.
  CommandCall Find(T* self, int id, int code) const {
    for (const Entry& e : entries_) {
      if (e.id != id || (e.code != kAnyCode && e.code != code)) continue;
      if (e.command) return [self, fn = e.command] { (self->*fn)(); };
      return [self, fn = e.notify, code] { (self->*fn)(code); };
    }
    return {};
  }

 private:
  std::vector<Entry> entries_;
};
