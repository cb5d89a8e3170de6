#pragma once
// The keymap xkbcommon compiles from layout and variant names, for tests and test tools.
#include <xkbcommon/xkbcommon.h>

namespace gd::xkb {

class CompiledKeymap {
  public:
    // layouts "us,fr", variants ",dvorak"; get() is null where xkbcommon compiles none.
    CompiledKeymap(const char* layouts, const char* variants)
        : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
        const xkb_rule_names names{"evdev", "pc105", layouts, variants, ""};
        if (context_)
            keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    ~CompiledKeymap() {
        xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }
    CompiledKeymap(const CompiledKeymap&) = delete;
    CompiledKeymap& operator=(const CompiledKeymap&) = delete;

    xkb_keymap* get() const { return keymap_; }

  private:
    xkb_context* context_;
    xkb_keymap* keymap_ = nullptr;
};

} // namespace gd::xkb
