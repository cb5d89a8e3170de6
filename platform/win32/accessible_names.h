#pragma once
// The keys' accessible names, through the system's dynamic annotation: a screen reader says what
// a key types ("ı  U+0131 LATIN SMALL LETTER DOTLESS I") instead of reading a lone letter, and
// the hotkey that types it as the key's shortcut. Where the service is missing or does not
// annotate (Wine), the keys keep their captions as names.
#include <string>
#include <vector>

#include "win32_api.h"

struct IAccPropServices;

namespace gd::win32 {

class AccessibleNames {
  public:
    AccessibleNames(); // on the GUI thread, which it joins to a COM apartment
    ~AccessibleNames();
    AccessibleNames(const AccessibleNames&) = delete;
    AccessibleNames& operator=(const AccessibleNames&) = delete;

    // UTF-8; an empty name gives the control its own name and shortcut back.
    void set(HWND control, const std::string& name, const std::string& shortcut);
    // Takes every annotation back; before the controls are destroyed.
    void clearAll();

  private:
    void clear(HWND control);

    bool comJoined_ = false;
    IAccPropServices* services_ = nullptr;
    std::vector<HWND> annotated_;
};

} // namespace gd::win32
