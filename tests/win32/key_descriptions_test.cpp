// What a key tells about itself on Windows: character names from the system's ICU where it has
// one (code points alone where not, as under Wine), the tooltip control's text, and the accessible
// name where the system annotates.
#include "accessible_names.h"
#include "key_tooltips.h"
#include "system_character_names.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <oleacc.h>

#include <cstdio>
#include <string>

#include "character_names.h"

namespace gd::win32 {
namespace {

// Either outcome is tested, depending on whether the system has ICU. U+1D11E lies beyond 16 bits,
// so it shows that whole code points are looked up, not UTF-16 units.
TEST(SystemCharacterNames, NamesFromTheSystemsIcuElseCodePointsAlone) {
    const SystemCharacterNames names;
    if (names.available()) {
        EXPECT_EQ(names.name(U'\u015F'), "LATIN SMALL LETTER S WITH CEDILLA");
        EXPECT_EQ(names.name(U'\U0001D11E'), "MUSICAL SYMBOL G CLEF");
        EXPECT_EQ(names.name(U'\u0007'), ""); // a control character has no name
    } else {
        std::printf("no ICU on this system: code points alone\n");
        EXPECT_EQ(names.name(U'\u015F'), "");
        // Without a name the line ends after the code point; each character still gets its own
        // line.
        EXPECT_EQ(describeCharacters(u"\u015F\u0130", &names), "\u015F  U+015F\n\u0130  U+0130");
    }
}

class KeyWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = CreateWindowExW(0, L"STATIC", L"keypad", WS_OVERLAPPED, 0, 0, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr);
        key_ = CreateWindowExW(0, L"BUTTON", L"\u015F", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0,
                               50, 40, window_, nullptr, nullptr, nullptr);
        ASSERT_TRUE(window_ && key_);
    }
    void TearDown() override { DestroyWindow(window_); }

    HWND window_ = nullptr;
    HWND key_ = nullptr;
};

// The control finds a tool by the pair of window and uId, so both must match what KeyToolTips::add
// registered. The 512 passed along is the buffer's size in characters, including the ending null.
std::wstring toolTipText(const KeyToolTips& tips, HWND window, HWND key) {
    wchar_t text[512] = {};
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(key);
    tool.lpszText = text;
    SendMessageW(tips.hwnd(), TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    return text;
}

TEST_F(KeyWindow, TheToolTipShowsEachLineAndFollowsTheText) {
    const ScreenScale scale;
    KeyToolTips tips(window_, nullptr, scale);
    tips.add(key_);
    EXPECT_EQ(toolTipText(tips, window_, key_), L"");
    tips.setText(key_, "Win + S\n\u015F  U+015F");
    // The line feed arrives as CR LF.
    EXPECT_EQ(toolTipText(tips, window_, key_), L"Win + S\r\n\u015F  U+015F");
    tips.setText(key_, "Ctrl + 1\n&  U+0026");
    // The new text replaces the old one, and the ampersand is kept, not taken as a shortcut mark.
    EXPECT_EQ(toolTipText(tips, window_, key_), L"Ctrl + 1\r\n&  U+0026");
}

std::wstring accessibleName(HWND control) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, OBJID_CLIENT, __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible))))
        return L"<none>";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring text = L"<none>";
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name)
        text = name;
    // SysFreeString accepts null, so this also holds when no name came back.
    SysFreeString(name);
    accessible->Release();
    return text;
}

TEST_F(KeyWindow, TheAccessibleNameSpellsOutTheKeyWhereTheSystemAnnotates) {
    AccessibleNames names;
    names.set(key_, "\u015F  U+015F LATIN SMALL LETTER S WITH CEDILLA", "Win + S");
    // Still the bare caption after set means the annotation had no effect here, so there is
    // nothing to test.
    if (accessibleName(key_) == L"\u015F")
        GTEST_SKIP() << "this system does not annotate accessible names (Wine)";
    EXPECT_EQ(accessibleName(key_), L"\u015F  U+015F LATIN SMALL LETTER S WITH CEDILLA");
    names.set(key_, "", "");
    EXPECT_EQ(accessibleName(key_), L"\u015F"); // back to the caption
}

} // namespace
} // namespace gd::win32
