// The programs' resources, read from the built .exe files of both architectures: the icon group
// MAINICON with its one 16-colour image, harfpad's application manifest, the version information.
// The folders holding the programs come in GD_PROGRAM_DIRS, separated by '|'.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Loads each program as data from every listed folder and checks its resource bytes against what
// that program should carry. programDirs splits the environment list, the parameterised test joins
// each folder with its file name, and ProgramImage copies one resource at a time into a string
// that the checks search or read through packed structs. A resource that isn't found comes back
// empty. The list "a||b" gives the folders a and b; an unset variable gives none, which fails the
// test.
std::vector<std::wstring> programDirs() {
    std::vector<std::wstring> dirs;
    const wchar_t* list = _wgetenv(L"GD_PROGRAM_DIRS");
    std::wstring rest = list ? list : L"";
    while (!rest.empty()) {
        const auto end = rest.find(L'|');
        if (end != 0)
            dirs.push_back(rest.substr(0, end));
        // The last piece has to clear rest: npos + 1 wraps to 0, so substr would return the same
        // text and the loop would never end.
        rest = end == std::wstring::npos ? L"" : rest.substr(end + 1);
    }
    return dirs;
}

// A program's file loaded for its resources only, whatever its architecture. Resource types by
// number (icon group 14, version 16, manifest 24): the RT_ macros are the narrow ones here.
class ProgramImage {
  public:
    // A failed load leaves module_ null. Check get() before calling resource(), because
    // FindResourceW with a null module searches the running test program itself.
    explicit ProgramImage(const std::wstring& path)
        : module_(LoadLibraryExW(path.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ProgramImage() {
        if (module_)
            FreeLibrary(module_);
    }
    // A copy would free the same module twice.
    ProgramImage(const ProgramImage&) = delete;
    ProgramImage& operator=(const ProgramImage&) = delete;

    HMODULE get() const { return module_; }

    // Copies the bytes out, so the result outlives the module. The explicit size keeps embedded
    // zero bytes, which UTF-16 text is full of.
    std::string resource(LPCWSTR type, LPCWSTR name) const {
        const HRSRC found = FindResourceW(module_, name, type);
        if (!found)
            return {};
        const HGLOBAL loaded = LoadResource(module_, found);
        const auto* bytes = static_cast<const char*>(LockResource(loaded));
        return std::string(bytes, SizeofResource(module_, found));
    }

  private:
    HMODULE module_;
};

#pragma pack(push, 2)
struct IconGroupHeader {
    WORD reserved, type, count;
};
// Two-byte packing makes this 14 bytes, as stored in the resource; default alignment would pad it
// to 16.
struct IconGroupEntry {
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

struct Program {
    const wchar_t* file;
    int iconSize;
    bool hasManifest;
};

class ProgramResources : public ::testing::TestWithParam<Program> {};

TEST_P(ProgramResources, AreTheProgramsOwn) {
    const Program program = GetParam();
    const auto dirs = programDirs();
    ASSERT_FALSE(dirs.empty()) << "GD_PROGRAM_DIRS names no folder";
    for (const auto& dir : dirs) {
        const std::wstring path = dir + L"\\" + program.file;
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        ProgramImage image(path);
        ASSERT_NE(image.get(), nullptr);

        const std::string group = image.resource(MAKEINTRESOURCEW(14), L"MAINICON");
        // At least 6 + 14 = 20 bytes must be there before the casts below may read the header and
        // the first entry.
        ASSERT_GE(group.size(), sizeof(IconGroupHeader) + sizeof(IconGroupEntry));
        const auto* header = reinterpret_cast<const IconGroupHeader*>(group.data());
        const auto* entry =
            reinterpret_cast<const IconGroupEntry*>(group.data() + sizeof(IconGroupHeader));
        EXPECT_EQ(header->count, 1);
        EXPECT_EQ(entry->width, program.iconSize);
        EXPECT_EQ(entry->height, program.iconSize);
        EXPECT_EQ(entry->colourCount, 16);
        EXPECT_EQ(entry->bitCount, 4);

        const std::string manifest = image.resource(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
        if (program.hasManifest) {
            // rfind from position 0 can match only at the very start, so 0 means that the manifest
            // begins with this declaration.
            EXPECT_EQ(
                manifest.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0),
                0u);
            EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" "
                                    "version=\"6.0.0.0\""),
                      std::string::npos);
            EXPECT_NE(manifest.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos);
            EXPECT_NE(
                manifest.find("version=\"" GD_EXPECTED_VERSION ".0\" processorArchitecture=\"*\""),
                std::string::npos);
        } else {
            EXPECT_TRUE(manifest.empty());
        }

        const std::string version = image.resource(MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1));
        // Version strings are stored as UTF-16, so the wide text is searched for as raw bytes.
        const std::wstring product = L"Glyphdeck";
        const std::string productBytes(reinterpret_cast<const char*>(product.c_str()),
                                       product.size() * sizeof(wchar_t));
        EXPECT_NE(version.find(productBytes), std::string::npos);
        // FileVersion and ProductVersion, as text: the project's version.
        const std::wstring versionText = L"" GD_EXPECTED_VERSION;
        // The extra character is the terminating null: without it "1.2" would also match the start
        // of "1.20".
        const std::string versionBytes(reinterpret_cast<const char*>(versionText.c_str()),
                                       (versionText.size() + 1) * sizeof(wchar_t));
        EXPECT_NE(version.find(versionBytes), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramResources,
                         ::testing::Values(Program{L"harfpad.exe", 32, true},
                                           Program{L"glyphdeck.exe", 16, false}),
                         [](const auto& info) {
                             // Test names can't contain the dot of a file name and must be unique,
                             // so another program needs its own case here.
                             return std::string(info.param.file[0] == L'h' ? "harfpad"
                                                                           : "glyphdeck");
                         });

} // namespace
