#pragma once
// Keypads take turns on one clipboard: a keypad whose text is on the clipboard and not yet
// fetched by its target marks the window that owns the clipboard for it, and another keypad waits
// for the mark to go before it replaces the text (or until its own bound on the wait). Without
// the mark, two keypads typing alternately paste each other's text.
#include <cstdint>

#include "root_window.h"

struct xcb_connection_t;

namespace gd::x11 {

class PendingPasteMark {
  public:
    PendingPasteMark(xcb_connection_t* connection, XAtom clipboard);
    ~PendingPasteMark();
    PendingPasteMark(const PendingPasteMark&) = delete;
    PendingPasteMark& operator=(const PendingPasteMark&) = delete;

    // Our text has just gone onto the clipboard.
    void set();
    // Our text was fetched. (A mark left on a window that no longer owns the clipboard means
    // nothing: only the owner's mark is looked at.)
    void clear();
    // The clipboard, which is not ours, belongs to another program that marked its text as still
    // to be pasted. The owner's window is then watched, so that the mark's removal is heard
    // (changed()).
    bool othersPending();
    // A property change that may be the removal of the mark we wait for.
    bool changed(XWindow window, XAtom property) const {
        return window != 0 && window == watched_ && property == mark_;
    }

  private:
    XWindow clipboardOwner() const;

    xcb_connection_t* connection_;
    XAtom clipboard_;
    XAtom mark_;
    XWindow marked_ = 0;  // our owner window while it carries the mark
    XWindow watched_ = 0; // another program's owner window we wait on
};

} // namespace gd::x11
