/*
 * Attaches names and shortcuts to controls through one IAccPropServices object, and lists in
 * annotated_ the controls that carry them. set() clears a control before annotating it anew, so a
 * control is listed at most once. Without the service set() returns at once and the list stays
 * empty, which is why clear() can use services_ unchecked.
 */
#include "accessible_names.h"

#include <algorithm>

// Defines the few Active Accessibility GUIDs used here in this file: referring to them from
// libuuid instead links a member holding thousands of GUIDs into each .exe.
#include <initguid.h>

#include <oleacc.h>

#include "utf.h"
#include "wide_text.h"

namespace gd::win32 {
namespace {

HRESULT annotate(IAccPropServices& services, HWND control, const MSAAPROPID& property,
                 const std::string& text) {
    const std::u16string value = fromUtf8(text);
    return services.SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, property, wide(value));
}

} // namespace

AccessibleNames::AccessibleNames() {
    // S_FALSE (already joined) counts as success too and needs its own CoUninitialize.
    comJoined_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    void* services = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAccPropServices, &services)))
        services_ = static_cast<IAccPropServices*>(services);
}

AccessibleNames::~AccessibleNames() {
    // Needs the service, so it comes before Release, and Release before leaving the apartment.
    clearAll();
    if (services_)
        services_->Release();
    if (comJoined_)
        CoUninitialize();
}

void AccessibleNames::set(HWND control, const std::string& name, const std::string& shortcut) {
    if (!services_)
        return;
    // Before the test for an empty name, which relies on it to take the old annotation back.
    clear(control);
    if (name.empty())
        return;
    bool annotated = SUCCEEDED(annotate(*services_, control, PROPID_ACC_NAME, name));
    // One property is enough to list the control.
    if (!shortcut.empty())
        annotated =
            SUCCEEDED(annotate(*services_, control, PROPID_ACC_KEYBOARDSHORTCUT, shortcut)) ||
            annotated;
    if (annotated)
        annotated_.push_back(control);
}

void AccessibleNames::clear(HWND control) {
    const auto found = std::find(annotated_.begin(), annotated_.end(), control);
    if (found == annotated_.end())
        return;
    const MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_KEYBOARDSHORTCUT};
    services_->ClearHwndProps(control, OBJID_CLIENT, CHILDID_SELF, properties, 2);
    annotated_.erase(found);
}

void AccessibleNames::clearAll() {
    while (!annotated_.empty())
        clear(annotated_.back());
}

} // namespace gd::win32
