// The delivery's platform side that can be checked without another program: the hidden Unicode
// staging edit's selection goes on the clipboard as a promise that the owner window keeps when
// somebody pastes, exactly the caption, replacing what was there and marked transient; the paste
// tells the next delivery that it may go on; the keyboard's state tells held modifiers.
#include "system_delivery_ports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "transient_clipboard.h"
#include "wide_text.h"

namespace gd::win32 {
namespace {

std::u16string clipboardText() {
    std::u16string text;
    if (!OpenClipboard(nullptr))
        return u"<clipboard busy>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = fromWide(chars, std::wcslen(chars));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void putOnClipboard(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

std::set<std::wstring> clipboardFormatNames() {
    std::set<std::wstring> names;
    if (!OpenClipboard(nullptr))
        return names;
    for (UINT format = EnumClipboardFormats(0); format != 0;
         format = EnumClipboardFormats(format)) {
        wchar_t name[128] = {};
        if (GetClipboardFormatNameW(format, name, 128) > 0)
            names.insert(name);
    }
    CloseClipboard();
    return names;
}

// The keypad window's part: it hands the clipboard's messages to the delivery's ports.
LRESULT CALLBACK keypadProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* ports = reinterpret_cast<SystemDeliveryPorts*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (ports && ports->handleClipboardMessage(message, wParam))
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND createKeypadWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &keypadProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"GlyphdeckClipboardTestKeypad";
    RegisterClassW(&windowClass); // fails harmlessly when already registered
    return CreateWindowExW(0, windowClass.lpszClassName, L"keypad", WS_OVERLAPPED, 0, 0, 100, 100,
                           nullptr, nullptr, windowClass.hInstance, nullptr);
}

// Waits for the event while handling what other threads send to this one's windows.
void serveUntil(HANDLE event) {
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (MsgWaitForMultipleObjects(1, &event, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0 &&
           GetTickCount64() < deadline) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
}

class StagingEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = createKeypadWindow();
        // As the keypads make it: hidden, small, scrolling so that long captions fit.
        edit_ = CreateWindowExW(0, L"EDIT", L"Edit1", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 30, 21,
                                window_, nullptr, nullptr, nullptr);
        ASSERT_TRUE(window_ && edit_);
        tracker_ = std::make_unique<ForegroundTracker>([](HWND) {});
        ports_ = std::make_unique<SystemDeliveryPorts>(window_, edit_, *tracker_, trace_);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(ports_.get()));
    }
    void TearDown() override {
        if (window_)
            DestroyWindow(window_);
        ports_.reset();
        tracker_.reset();
    }

    void deliverToClipboard(const std::u16string& caption) {
        ports_->setStagingText(caption);
        ports_->selectAllStaging();
        ports_->copyStaging();
    }

    Trace trace_{false};
    HWND window_ = nullptr;
    HWND edit_ = nullptr;
    std::unique_ptr<ForegroundTracker> tracker_;
    std::unique_ptr<SystemDeliveryPorts> ports_;
};

TEST_F(StagingEdit, CopiesTheWholeCaptionAsUnicodeTextReplacingTheClipboard) {
    const std::u16string captions[] = {
        u"\u00E7",             // ç
        u"\u0130",             // İ, outside every 8-bit code page with ç
        u"\u011F\u0131\u015F", // ğış
        u"\u03B1\u03B2\u03B3 and a long tail that is much wider than the edit control",
        u"&",
    };
    for (const auto& caption : captions) {
        putOnClipboard(L"what the user had");
        deliverToClipboard(caption);
        EXPECT_EQ(clipboardText(), caption);
    }
}

TEST_F(StagingEdit, AnEmptyCaptionLeavesAnEmptyTextNotTheOldContent) {
    putOnClipboard(L"what the user had");
    deliverToClipboard(u"");
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(clipboardText(), u"");
}

TEST_F(StagingEdit, CopiesOnlyTheSelection) {
    ports_->setStagingText(u"\u00E7\u015F\u011F");
    SendMessageW(edit_, EM_SETSEL, 1, 2);
    ports_->copyStaging();
    EXPECT_EQ(clipboardText(), u"\u015F");
}

TEST_F(StagingEdit, TheContentIsMarkedTransientAndStillHoldsTheText) {
    deliverToClipboard(u"\u015F");
    const std::set<std::wstring> names = clipboardFormatNames();
    for (const wchar_t* mark : kTransientClipboardFormats)
        EXPECT_TRUE(names.count(mark)) << "no format " << mark;
    EXPECT_EQ(clipboardText(), u"\u015F");
}

TEST_F(StagingEdit, ThePasteThatFetchesTheTextLetsTheNextDeliveryGoOn) {
    deliverToClipboard(u"\u00E7");
    EXPECT_FALSE(ports_->clipboardFetched()) << "nobody has pasted yet";

    // A target's paste: it opens the clipboard with its window and asks for the text, which the
    // keypad renders there and then; until it closes the clipboard, the next copy waits.
    const HWND target = CreateWindowExW(0, L"STATIC", L"target", WS_OVERLAPPED, 0, 0, 10, 10,
                                        nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenClipboard(target));
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(data))), L"\u00E7");
    GlobalUnlock(data);
    EXPECT_FALSE(ports_->clipboardFetched()) << "the target still has the clipboard open";
    CloseClipboard();
    EXPECT_TRUE(ports_->clipboardFetched());
    DestroyWindow(target);

    deliverToClipboard(u"\u015F");
    EXPECT_FALSE(ports_->clipboardFetched());
    putOnClipboard(L"another program copied"); // the clipboard is no longer ours
    EXPECT_TRUE(ports_->clipboardFetched());
}

TEST_F(StagingEdit, ANextCopyServesAPasteThatHoldsTheClipboardOpenMeanwhile) {
    // The target opens the clipboard and asks for the previous text just as the next copy wants
    // to open it: each would wait for the other unless the copy serves the request while it waits.
    deliverToClipboard(u"\u00E7");
    const HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::wstring pasted;
    std::thread target([&] {
        const HWND window = CreateWindowExW(0, L"STATIC", L"target", WS_OVERLAPPED, 0, 0, 10, 10,
                                            nullptr, nullptr, nullptr, nullptr);
        if (OpenClipboard(window)) {
            SetEvent(opened);
            if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                pasted = static_cast<const wchar_t*>(GlobalLock(data));
                GlobalUnlock(data);
            }
            CloseClipboard();
        }
        SetEvent(opened);
        DestroyWindow(window);
        SetEvent(done);
    });
    serveUntil(opened);
    deliverToClipboard(u"\u015F");
    serveUntil(done); // should the copy have left the target waiting
    target.join();
    CloseHandle(opened);
    CloseHandle(done);
    EXPECT_EQ(pasted, L"\u00E7");
    EXPECT_EQ(clipboardText(), u"\u015F");
}

TEST_F(StagingEdit, AnUnfetchedTextStaysOnTheClipboardWhenTheKeypadCloses) {
    deliverToClipboard(u"\u011E");
    DestroyWindow(window_);
    window_ = nullptr;
    EXPECT_EQ(clipboardText(), u"\u011E");
}

TEST_F(StagingEdit, TheSameCaptionTwiceCopiesItTwice) {
    deliverToClipboard(u"\u00FC");
    putOnClipboard(L"in between");
    deliverToClipboard(u"\u00FC");
    EXPECT_EQ(clipboardText(), u"\u00FC");
}

TEST(KeyboardState, HeldShiftAltOrWinCountsAsHotkeyModifiers) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    ForegroundTracker tracker([](HWND) {});
    Trace trace(false);
    SystemDeliveryPorts ports(window, window, tracker, trace);
    EXPECT_FALSE(ports.hotkeyModifiersHeld());
    for (const BYTE vk : {VK_SHIFT, VK_MENU, VK_LWIN}) {
        keybd_event(vk, 0, 0, 0);
        EXPECT_TRUE(ports.hotkeyModifiersHeld()) << "vk " << int(vk);
        keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
        EXPECT_FALSE(ports.hotkeyModifiersHeld()) << "vk " << int(vk);
    }
    keybd_event(VK_CONTROL, 0, 0, 0); // Ctrl is part of the paste itself
    EXPECT_FALSE(ports.hotkeyModifiersHeld());
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
    DestroyWindow(window);
}

TEST(KeyInjection, TheLayoutGivesScanCodesForTheKeysThePasteUses) {
    SystemKeyInjector injector;
    EXPECT_EQ(injector.scanCodeOf(VK_CONTROL), 0x1Du);
    EXPECT_EQ(injector.scanCodeOf(VK_MENU), 0x38u);
    EXPECT_EQ(injector.scanCodeOf(VK_TAB), 0x0Fu);
    EXPECT_EQ(injector.scanCodeOf('V'), 0x2Fu);
}

} // namespace
} // namespace gd::win32
