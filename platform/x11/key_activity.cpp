#include "key_activity.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace gd::x11 {
namespace {

Display* asDisplay(void* display) {
    return static_cast<Display*>(display);
}

} // namespace

KeyActivity::KeyActivity(const std::string& displayName) {
    Display* dpy = XOpenDisplay(displayName.c_str());
    if (!dpy)
        return;
    int event = 0, error = 0, major = 2, minor = 1; // raw events reach the root from 2.1 on
    if (!XQueryExtension(dpy, "XInputExtension", &xinputOpcode_, &event, &error) ||
        XIQueryVersion(dpy, &major, &minor) != Success || (major * 10 + minor) < 21) {
        XCloseDisplay(dpy);
        return;
    }
    int xkbOpcode = 0, xkbError = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (!XkbQueryExtension(dpy, &xkbOpcode, &xkbEvent_, &xkbError, &xkbMajor, &xkbMinor))
        xkbEvent_ = -1;
    XSelectInput(dpy, DefaultRootWindow(dpy), FocusChangeMask);
    XSync(dpy, False);
    display_ = dpy;
}

KeyActivity::~KeyActivity() {
    if (display_)
        XCloseDisplay(asDisplay(display_));
}

int KeyActivity::fd() const {
    return display_ ? ConnectionNumber(asDisplay(display_)) : -1;
}

namespace {

void selectKeys(Display* dpy, bool armed, bool xkb) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (armed) {
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
    }
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
    if (xkb)
        XkbSelectEventDetails(dpy, XkbUseCoreKbd, XkbStateNotify, XkbModifierBaseMask,
                              armed ? XkbModifierBaseMask : 0);
}

} // namespace

void KeyActivity::setArmed(bool armed) {
    if (!display_)
        return;
    Display* dpy = asDisplay(display_);
    if (armed && armed_) {
        if (unconfirmed_) {
            XSync(dpy, False);
            unconfirmed_ = false;
        }
        return;
    }
    if (armed == armed_)
        return;
    selectKeys(dpy, armed, xkbEvent_ >= 0);
    armed_ = armed;
    unconfirmed_ = false;
    if (!armed) {
        // Raw events on their way are dropped as they come (takeEvents()).
        XFlush(dpy);
        return;
    }
    XSync(dpy, False);
    takeEvents(); // what came before this point is not news
}

void KeyActivity::armSoon() {
    if (!display_ || armed_)
        return;
    selectKeys(asDisplay(display_), true, xkbEvent_ >= 0);
    XFlush(asDisplay(display_));
    armed_ = true;
    unconfirmed_ = true;
}

bool KeyActivity::takeEvents() {
    if (!display_)
        return false;
    Display* dpy = asDisplay(display_);
    bool keys = false;
    while (XPending(dpy)) {
        XEvent event;
        XNextEvent(dpy, &event);
        if ((event.xcookie.type == GenericEvent && event.xcookie.extension == xinputOpcode_) ||
            event.type == xkbEvent_)
            keys = keys || armed_;
        else if ((event.type == FocusIn || event.type == FocusOut) &&
                 (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab)) {
            grabbed_ = event.xfocus.mode == NotifyGrab;
            keys = true;
        }
    }
    return keys;
}

bool KeyActivity::keyboardGrabbed(bool askServer) {
    if (!display_)
        return false;
    if (askServer) {
        XSync(asDisplay(display_), False);
        unconfirmed_ = false;
    }
    takeEvents();
    return grabbed_;
}

} // namespace gd::x11
