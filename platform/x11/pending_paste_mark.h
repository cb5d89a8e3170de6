#pragma once
// The clipboard's paste mark (see PasteMark) on a live X connection: the mark goes on the window
// that owns the clipboard for us, and another program's owner window is watched while we wait
// for its mark to go.
#include "desktop_snapshot.h"
#include "keypad_properties.h"

struct xcb_connection_t;

namespace gd::x11 {

class PendingPasteMark {
  public:
    // desktop: where the clipboard's owner is asked.
    PendingPasteMark(xcb_connection_t* connection, PropertyStore& store, DesktopSnapshot& desktop,
                     XAtom mark);
    ~PendingPasteMark();
    PendingPasteMark(const PendingPasteMark&) = delete;
    PendingPasteMark& operator=(const PendingPasteMark&) = delete;

    // Our text has just gone onto the clipboard.
    void set() { mark_.set(desktop_.clipboardOwner()); }
    // Our text was fetched.
    void clear() { mark_.clear(); }
    // The clipboard, which is not ours, belongs to another program that marked its text as still
    // to be pasted. The owner's window is then watched, so that the mark's removal is heard
    // (changed()).
    bool othersPending();
    // A property change that may be the removal of the mark we wait for.
    bool changed(XWindow window, XAtom property) const {
        return window != 0 && window == watched_ && property == mark_.atom();
    }

  private:
    xcb_connection_t* connection_;
    DesktopSnapshot& desktop_;
    PasteMark mark_;
    XWindow watched_ = 0; // another program's owner window we wait on
};

} // namespace gd::x11
