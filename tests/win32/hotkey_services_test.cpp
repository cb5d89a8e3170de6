// Global atoms as hotkey identifiers and hotkeys registered to a window, with the system's own
// services: the same name gives the same atom, a combination is held by one window at a time, and
// a WM_HOTKEY carrying an identifier clicks its entry's key.
#include "hotkey_services.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace gd::win32 {
namespace {

// A hidden top-level window that collects the identifiers of the WM_HOTKEY messages it gets.
class HotkeyWindow {
  public:
    HotkeyWindow() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"GlyphdeckHotkeyTestWindow";
        RegisterClassW(&windowClass); // fails harmlessly when already registered
        window_ = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~HotkeyWindow() { DestroyWindow(window_); }
    HWND get() const { return window_; }

    // Handles what is waiting in the thread's queue.
    void pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    std::vector<WPARAM> received;

  private:
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_HOTKEY) {
            auto* self = reinterpret_cast<HotkeyWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            self->received.push_back(wParam);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
};

TEST(GlobalAtoms, TheSameNameGivesTheSameAtomUntilEveryReferenceIsDeleted) {
    GlobalAtomIdSource atoms;
    const std::uint16_t first = atoms.addAtom("GlyphdeckTestAtom");
    const std::uint16_t second = atoms.addAtom("GlyphdeckTestAtom");
    const std::uint16_t other = atoms.addAtom("GlyphdeckTestAtom2");
    EXPECT_GE(first, 0xC000);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);

    atoms.deleteAtom(first);
    EXPECT_EQ(GlobalFindAtomA("GlyphdeckTestAtom"), first); // one reference left
    atoms.deleteAtom(second);
    EXPECT_EQ(GlobalFindAtomA("GlyphdeckTestAtom"), 0);
    atoms.deleteAtom(other);
}

TEST(WindowHotkeys, ACombinationIsHeldByOneWindowAtATime) {
    HotkeyWindow first;
    HotkeyWindow second;
    WindowHotkeyRegistrar firstRegistrar(first.get());
    WindowHotkeyRegistrar secondRegistrar(second.get());
    const UINT modifiers = MOD_CONTROL | MOD_ALT | MOD_SHIFT;
    const UINT key = VK_F9;

    EXPECT_TRUE(firstRegistrar.registerHotkey(0xC100, modifiers, key).held);
    const HotkeyStatus refused = secondRegistrar.registerHotkey(0xC100, modifiers, key);
    EXPECT_FALSE(refused.held);
    EXPECT_EQ(refused.reason, "taken by another program");

    firstRegistrar.unregisterHotkey(0xC100);
    EXPECT_TRUE(secondRegistrar.registerHotkey(0xC100, modifiers, key).held);
    secondRegistrar.unregisterHotkey(0xC100);
}

class ProgramHotkeys : public ::testing::Test {
  protected:
    // Whether the atom of the name is gone; a program still running elsewhere in the session may
    // hold a reference of its own, and then it stays.
    static bool atomGone(const char* name) {
        return GlobalFindAtomA(name) == 0 || heldElsewhere_.count(name) != 0;
    }
    static void SetUpTestSuite() {
        for (const auto& entry : glyphdeckHotkeyTable())
            if (GlobalFindAtomA(entry.atomName) != 0)
                heldElsewhere_.insert(entry.atomName);
    }

    GlobalAtomIdSource atoms_;
    static inline std::set<std::string> heldElsewhere_;
};

TEST_F(ProgramHotkeys, IdentifiersAreTheAtomsOfTheEntryNames) {
    HotkeyWindow window;
    WindowHotkeyRegistrar registrar(window.get());
    Hotkeys hotkeys(glyphdeckHotkeyTable(), atoms_, registrar);
    hotkeys.registerAll();
    ASSERT_TRUE(hotkeys.allHeld());
    for (std::size_t i = 0; i < hotkeys.table().size(); ++i) {
        const HotkeyId id = hotkeys.identifier(i);
        EXPECT_EQ(id, GlobalFindAtomA(hotkeys.table()[i].atomName));
        EXPECT_GE(id, 0xC000u);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(id, hotkeys.identifier(j));
    }
    hotkeys.releaseAll();
    EXPECT_TRUE(atomGone("Hotkey16"));
}

TEST_F(ProgramHotkeys, AHotkeyMessageClicksTheKeyOfItsEntry) {
    HotkeyWindow window;
    WindowHotkeyRegistrar registrar(window.get());
    Hotkeys hotkeys(harfpadHotkeyTable(), atoms_, registrar);
    hotkeys.registerAll();

    // As the system posts it: to the window, with the identifier as wParam.
    PostMessageW(window.get(), WM_HOTKEY, hotkeys.identifier(5), 0);
    window.pump();
    ASSERT_EQ(window.received.size(), 1u);
    std::vector<int> clicked;
    hotkeys.HotkeyMessage(static_cast<std::uint32_t>(window.received[0]),
                          [&](int key) { clicked.push_back(key); });
    EXPECT_EQ(clicked, std::vector<int>{6}); // entry 6: Win+Shift+I, the dotted capital
    hotkeys.releaseAll();
}

TEST_F(ProgramHotkeys, BothProgramsHoldTheirTablesAtOnceAndShareTheAtoms) {
    HotkeyWindow glyphdeckWindow;
    HotkeyWindow harfpadWindow;
    WindowHotkeyRegistrar glyphdeckRegistrar(glyphdeckWindow.get());
    WindowHotkeyRegistrar harfpadRegistrar(harfpadWindow.get());
    Hotkeys glyphdeck(glyphdeckHotkeyTable(), atoms_, glyphdeckRegistrar);
    Hotkeys harfpad(harfpadHotkeyTable(), atoms_, harfpadRegistrar);
    glyphdeck.registerAll();
    harfpad.registerAll();
    EXPECT_TRUE(glyphdeck.allHeld());
    EXPECT_TRUE(harfpad.allHeld());
    for (std::size_t i = 0; i < harfpad.table().size(); ++i)
        EXPECT_EQ(glyphdeck.identifier(i), harfpad.identifier(i));

    // Ending one leaves the other's atoms alive.
    glyphdeck.releaseAll();
    EXPECT_EQ(GlobalFindAtomA("Hotkey1"), harfpad.identifier(0));
    EXPECT_TRUE(atomGone("Hotkey16"));
    harfpad.releaseAll();
    EXPECT_TRUE(atomGone("Hotkey1"));
}

TEST_F(ProgramHotkeys, ASecondInstanceGetsNoneAndTakesNothingOverLater) {
    HotkeyWindow firstWindow;
    HotkeyWindow secondWindow;
    WindowHotkeyRegistrar firstRegistrar(firstWindow.get());
    WindowHotkeyRegistrar secondRegistrar(secondWindow.get());
    Hotkeys first(harfpadHotkeyTable(), atoms_, firstRegistrar);
    Hotkeys second(harfpadHotkeyTable(), atoms_, secondRegistrar);
    first.registerAll();
    second.registerAll();
    EXPECT_TRUE(first.allHeld());
    for (std::size_t i = 0; i < second.table().size(); ++i) {
        EXPECT_FALSE(second.status(i).held);
        EXPECT_EQ(second.status(i).reason, "taken by another program");
    }

    first.releaseAll();
    // The combinations are free now, but the second instance does not try again.
    HotkeyWindow probe;
    EXPECT_TRUE(RegisterHotKey(probe.get(), 1, MOD_WIN, 'C'));
    UnregisterHotKey(probe.get(), 1);
    second.releaseAll();
}

} // namespace
} // namespace gd::win32
