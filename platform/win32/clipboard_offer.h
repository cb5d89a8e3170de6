#pragma once
// A delivery's text on the clipboard, rendered only when somebody pastes it. The clipboard gets a
// promise of Unicode text (delayed rendering); the target's paste asks the owner window for it
// with WM_RENDERFORMAT, and that request is how the next delivery knows this one has arrived
// before it replaces the content. Every offer carries the marks of a transient content.
#include <string>

#include "win32_api.h"

namespace gd::win32 {

class ClipboardOffer {
  public:
    // owner: the window that receives the clipboard's render requests.
    explicit ClipboardOffer(HWND owner) : owner_(owner) {}

    // Replaces the clipboard's whole content with the promise of this text (which may be empty).
    // False when another program kept the clipboard open.
    bool offer(std::u16string text);
    // WM_RENDERFORMAT, WM_RENDERALLFORMATS and WM_DESTROYCLIPBOARD of the owner window; true when
    // the message was one of them.
    bool handle(UINT message, WPARAM wParam);
    // The last offer has been rendered, or the clipboard has passed to another owner, and no
    // window holds the clipboard open any more (a paste in progress still has it).
    bool fetched() const;

  private:
    // Puts the text itself on the clipboard, which must be open (by us or by the requester).
    void keepPromise();

    HWND owner_;
    std::u16string text_;
    bool promised_ = false; // the clipboard holds our promise, not yet kept
};

} // namespace gd::win32
