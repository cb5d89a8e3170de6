// Looks at the Wine desktop for the tests, from inside Wine: where a window or one of its buttons
// is on the screen (for xdotool to click it), which window is in front, whether a window is shown,
// whether a hotkey is free, what the clipboard holds. Prints its answer on stdout; the exit code
// says yes (0) or no (1).
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) {
    std::string out(text.size() * 4 + 1, '\0');
    out.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                            static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
}

std::wstring textOf(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

struct TitleSearch {
    std::wstring title;
    std::vector<HWND> found;
};

BOOL CALLBACK collectTitled(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<TitleSearch*>(context);
    if (textOf(window) == search->title)
        search->found.push_back(window);
    return TRUE;
}

std::vector<HWND> topLevelWindows(const std::wstring& title) {
    TitleSearch search{title, {}};
    EnumWindows(collectTitled, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND visibleWindow(const std::wstring& title) {
    for (HWND window : topLevelWindows(title))
        if (IsWindowVisible(window))
            return window;
    return nullptr;
}

struct ChildSearch {
    std::wstring text;
    HWND found;
};

BOOL CALLBACK findChild(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<ChildSearch*>(context);
    if (textOf(window) == search->text && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND childWithText(HWND parent, const std::wstring& text) {
    ChildSearch search{text, nullptr};
    EnumChildWindows(parent, findChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK printWindow(HWND window, LPARAM) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    RECT r{};
    GetWindowRect(window, &r);
    std::printf("%p %s [%s] \"%s\" %ld,%ld %ldx%ld\n", static_cast<void*>(window),
                IsWindowVisible(window) ? "shown" : "hidden", utf8(name).c_str(),
                utf8(textOf(window)).c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top);
    return TRUE;
}

BOOL CALLBACK printStaticText(HWND child, LPARAM) {
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    if (lstrcmpiW(name, L"Static") == 0 && GetWindowTextLengthW(child) > 0)
        std::printf("%s\n", utf8(textOf(child)).c_str());
    return TRUE;
}

int printCentre(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return 0;
}

struct OwnedSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK findToolTip(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<OwnedSearch*>(context);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && GetWindow(window, GW_OWNER) == search->owner) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The tooltip text of a key, as its window's tooltip control holds it. The control lives in
// another process: the request and its answer go through memory of that process.
int printToolTip(HWND window, HWND key) {
    OwnedSearch search{window, nullptr};
    EnumWindows(findToolTip, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return 1;
    DWORD processId = 0;
    GetWindowThreadProcessId(search.found, &processId);
    const HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process)
        return 1;
    constexpr std::size_t kChars = 4096;
    auto* remote = static_cast<char*>(VirtualAllocEx(process, nullptr,
                                                     sizeof(TOOLINFOW) + kChars * sizeof(wchar_t),
                                                     MEM_COMMIT, PAGE_READWRITE));
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(key);
    tool.lpszText = reinterpret_cast<wchar_t*>(remote + sizeof tool);
    std::wstring text(kChars, L'\0');
    const bool read =
        remote && WriteProcessMemory(process, remote, &tool, sizeof tool, nullptr) &&
        (SendMessageW(search.found, TTM_GETTEXTW, kChars, reinterpret_cast<LPARAM>(remote)),
         ReadProcessMemory(process, remote + sizeof tool, text.data(), kChars * sizeof(wchar_t),
                           nullptr));
    if (remote)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    if (!read)
        return 1;
    text.resize(wcsnlen(text.c_str(), kChars));
    _setmode(_fileno(stdout), _O_BINARY); // its line breaks as they are
    std::printf("%s", utf8(text).c_str());
    return 0;
}

// The clipboard's formats, one per line: the registered ones by name, the others by number
// (13 is CF_UNICODETEXT). Looking at the formats renders nothing.
int printClipboardFormats() {
    if (!OpenClipboard(nullptr))
        return 1;
    for (UINT format = EnumClipboardFormats(0); format != 0;
         format = EnumClipboardFormats(format)) {
        wchar_t name[256] = {};
        if (GetClipboardFormatNameW(format, name, 256) > 0)
            std::printf("%s\n", utf8(name).c_str());
        else
            std::printf("%u\n", format);
    }
    CloseClipboard();
    return 0;
}

int printClipboardText() {
    if (!OpenClipboard(nullptr))
        return 1;
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto* text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
    if (text) {
        std::printf("%s", utf8(text).c_str());
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text ? 0 : 1;
}

// Puts a text of the user's on the clipboard, as a copy in any program does.
int setClipboardText(const std::wstring& text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return 1;
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(memory);
        return 1;
    }
    EmptyClipboard();
    const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    if (!set)
        GlobalFree(memory);
    return set ? 0 : 1;
}

struct ClassSearch {
    std::wstring className;
    std::vector<HWND> found;
};

BOOL CALLBACK collectOfClass(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<ClassSearch*>(context);
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    if (search->className == name)
        search->found.push_back(window);
    return TRUE;
}

// One line per top-level window of the class: shown or hidden, then minimised and foreground
// where they hold.
int printWindowsOfClass(const std::wstring& className) {
    ClassSearch search{className, {}};
    EnumWindows(collectOfClass, reinterpret_cast<LPARAM>(&search));
    for (HWND window : search.found)
        std::printf("%s%s%s\n", IsWindowVisible(window) ? "shown" : "hidden",
                    IsIconic(window) ? " minimised" : "",
                    GetForegroundWindow() == window ? " foreground" : "");
    return 0;
}

// A window of another program that has taken a keypad's class name: it knows none of the
// keypad's messages.
int poseAs(const std::wstring& className, const std::wstring& title) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className.c_str();
    if (!RegisterClassW(&windowClass))
        return 1;
    const HWND window =
        CreateWindowExW(0, className.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, 600, 50, 200, 100,
                        nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    std::printf("posing\n");
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: probe visible TITLE | centre TITLE [BUTTON] | client-point TITLE X Y |\n"
                 "       foreground | list |\n"
                 "       texts TITLE | close HWND | hotkey-free MODS VK | warm-up | hold |\n"
                 "       clipboard-formats | clipboard-text | tooltip TITLE BUTTON |\n"
                 "       hold-hotkey MODS VK | set-clipboard TEXT | clipboard-sequence |\n"
                 "       windows-of-class CLASS | minimise TITLE | pose-as CLASS TITLE\n");
    return 2;
}

} // namespace

int main() {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::vector<std::wstring> args(argv + 1, argv + count);
    LocalFree(argv);
    if (args.empty())
        return usage();
    const std::wstring& command = args[0];

    if (command == L"visible" && args.size() == 2) {
        const HWND window = visibleWindow(args[1]);
        if (window)
            std::printf("%p\n", static_cast<void*>(window));
        return window ? 0 : 1;
    }
    if (command == L"centre" && (args.size() == 2 || args.size() == 3)) {
        const HWND window = visibleWindow(args[1]);
        if (!window)
            return 1;
        if (args.size() == 2)
            return printCentre(window);
        const HWND button = childWithText(window, args[2]);
        return button ? printCentre(button) : 1;
    }
    if (command == L"list" && args.size() == 1) {
        // Every top-level window: handle, visibility, class, title, place (for failure reports).
        EnumWindows(printWindow, 0);
        return 0;
    }
    if (command == L"client-point" && args.size() == 4) {
        // A point of a window's client area, in pixels, on the screen.
        const HWND window = visibleWindow(args[1]);
        if (!window)
            return 1;
        POINT point{std::wcstol(args[2].c_str(), nullptr, 10),
                    std::wcstol(args[3].c_str(), nullptr, 10)};
        ClientToScreen(window, &point);
        std::printf("%ld %ld\n", point.x, point.y);
        return 0;
    }
    if (command == L"foreground" && args.size() == 1) {
        std::printf("%s\n", utf8(textOf(GetForegroundWindow())).c_str());
        return 0;
    }
    if (command == L"texts" && args.size() == 2) {
        // The static texts of a window, one per line (a message box's message).
        const HWND window = visibleWindow(args[1]);
        if (!window)
            return 1;
        EnumChildWindows(window, printStaticText, 0);
        return 0;
    }
    if (command == L"close" && args.size() == 2) {
        const auto handle =
            static_cast<std::uintptr_t>(std::wcstoull(args[1].c_str(), nullptr, 16));
        return PostMessageW(reinterpret_cast<HWND>(handle), WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (command == L"warm-up" && args.size() == 1) {
        // A first window with text makes Wine build its font caches; later starts are quick.
        const HWND window =
            CreateWindowExW(0, L"BUTTON", L"\u00E7\u0130\u03B1", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                            100, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        UpdateWindow(window);
        DestroyWindow(window);
        return 0;
    }
    if (command == L"hold" && args.size() == 1) {
        // Keeps a window on the desktop for the whole session, so that Wine's desktop process
        // stays up between the tests instead of starting again (slowly) for each.
        CreateWindowExW(0, L"STATIC", L"Glyphdeck test session", WS_OVERLAPPED, 0, 0, 10, 10,
                        nullptr, nullptr, nullptr, nullptr);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
        return 0;
    }
    if (command == L"tooltip" && args.size() == 3) {
        const HWND window = visibleWindow(args[1]);
        const HWND button = window ? childWithText(window, args[2]) : nullptr;
        return button ? printToolTip(window, button) : 1;
    }
    if (command == L"clipboard-formats" && args.size() == 1)
        return printClipboardFormats();
    if (command == L"clipboard-text" && args.size() == 1)
        return printClipboardText();
    if (command == L"set-clipboard" && args.size() == 2)
        return setClipboardText(args[1]);
    if (command == L"clipboard-sequence" && args.size() == 1) {
        // Counts every change of the clipboard, also one that put back what it held.
        std::printf("%lu\n", GetClipboardSequenceNumber());
        return 0;
    }
    if (command == L"windows-of-class" && args.size() == 2)
        return printWindowsOfClass(args[1]);
    if (command == L"minimise" && args.size() == 2) {
        const HWND window = visibleWindow(args[1]);
        return window && ShowWindowAsync(window, SW_MINIMIZE) ? 0 : 1;
    }
    if (command == L"pose-as" && args.size() == 3)
        return poseAs(args[1], args[2]);
    if (command == L"hold-hotkey" && args.size() == 3) {
        // Another program that owns a combination, until it is ended.
        const HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                            nullptr, nullptr);
        if (!RegisterHotKey(window, 1, std::wcstoul(args[1].c_str(), nullptr, 0),
                            std::wcstoul(args[2].c_str(), nullptr, 0)))
            return 1;
        std::printf("held\n");
        std::fflush(stdout);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
        return 0;
    }
    if (command == L"hotkey-free" && args.size() == 3) {
        const UINT modifiers = std::wcstoul(args[1].c_str(), nullptr, 0);
        const UINT key = std::wcstoul(args[2].c_str(), nullptr, 0);
        const HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                            nullptr, nullptr);
        const bool free = RegisterHotKey(window, 1, modifiers, key);
        if (free)
            UnregisterHotKey(window, 1);
        DestroyWindow(window);
        std::printf("%s\n", free ? "free" : "taken");
        return free ? 0 : 1;
    }
    return usage();
}
