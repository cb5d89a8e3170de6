// The application the keypads type into in the Wine tests: one window with a plain EDIT control.
// Whatever the edit holds is written, as UTF-8, to the file named on the command line after every
// change, so the test can read exactly what arrived.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr wchar_t kTitle[] = L"Glyphdeck test target";
std::wstring gOutput;
HWND gEdit = nullptr;

void writeContent() {
    const int length = GetWindowTextLengthW(gEdit);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(gEdit, text.data(), length + 1)));
    std::string utf8(static_cast<std::size_t>(text.size()) * 4 + 1, '\0');
    utf8.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                            static_cast<int>(utf8.size()), nullptr, nullptr)));
    // Written beside and renamed over, so that a reader never sees half a file.
    const std::wstring partial = gOutput + L".part";
    if (FILE* file = _wfopen(partial.c_str(), L"wb")) {
        std::fwrite(utf8.data(), 1, utf8.size(), file);
        std::fclose(file);
        MoveFileExW(partial.c_str(), gOutput.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        gEdit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 0, 0,
                                window, reinterpret_cast<HMENU>(1), nullptr, nullptr);
        return 0;
    case WM_SIZE:
        MoveWindow(gEdit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(gEdit);
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE)
            writeContent();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count < 2) {
        std::fprintf(stderr, "usage: target OUTPUT-FILE\n");
        return 2;
    }
    gOutput = arguments[1];
    LocalFree(arguments);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"GlyphdeckTestTarget";
    RegisterClassW(&windowClass);
    const HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, kTitle, WS_OVERLAPPEDWINDOW, 400, 300, 360,
                        160, nullptr, nullptr, windowClass.hInstance, nullptr);
    writeContent();
    ShowWindow(window, SW_SHOWNORMAL);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
