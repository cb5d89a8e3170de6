// THUFile on real files under Win32: CreateFileW's exclusive open, the read-only mode, the
// existence test and the block arithmetic.
#include "HUFiles_Unit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

#include <windows.h>

namespace gd {
namespace {

// char16_t and wchar_t are distinct types to the compiler but both hold one UTF-16 unit on
// Windows, so copying unit by unit loses nothing and keeps surrogate pairs intact.
std::wstring asWide(const std::u16string& text) {
    return std::wstring(text.begin(), text.end());
}

std::u16string asU16(const std::wstring& text) {
    return std::u16string(text.begin(), text.end());
}

// Passes only when the action throws an EHUFileError whose text matches exactly. Returning
// normally is recorded as a failure without ending the test, and an exception of another type goes
// on to the test framework.
void expectError(const std::function<void()>& action, const char* message) {
    try {
        action();
        ADD_FAILURE() << "no exception, expected \"" << message << "\"";
    } catch (const EHUFileError& error) {
        EXPECT_STREQ(error.what(), message);
    }
}

class THUFileTest : public ::testing::Test {
  protected:
    // Gives the test a directory of its own. The process ID separates test programs running at
    // once and the test name separates the tests within one, so a file held exclusively by one
    // test cannot disturb another.
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::wstring(temp) + L"thufile-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::wstring(info->name(), info->name() + std::strlen(info->name()));
        // A directory left by an earlier run under the same process ID is accepted. GetLastError
        // is asked only when the creation failed, directly after it.
        ASSERT_TRUE(CreateDirectoryW(dir_.c_str(), nullptr) ||
                    GetLastError() == ERROR_ALREADY_EXISTS);
    }

    // Runs after the test body has returned, so its local THUFile objects are already destroyed
    // and their handles closed; a file still held exclusively could not be deleted here.
    void TearDown() override {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((dir_ + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring path = dir_ + L"\\" + found.cFileName;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    // The search also returns the entries "." and "..", which must not be removed.
                    if (found.cFileName[0] != L'.')
                        RemoveDirectoryW(path.c_str());
                    continue;
                }
                // DeleteFileW refuses a file with the read-only attribute, which some tests set,
                // so the attributes are reset first.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(dir_.c_str());
    }

    std::u16string path(const std::wstring& name) const { return asU16(dir_ + L"\\" + name); }

    // Creates the file, or empties an existing one, and returns its full path. The handle shares
    // nothing, so it has to be closed before the return, or the exclusive open in Reset would be
    // refused.
    std::u16string writeFile(const std::wstring& name, const std::string& bytes) const {
        const std::u16string full = path(name);
        const HANDLE file = CreateFileW(asWide(full).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        return full;
    }

    // Asks the system directly rather than THUFile::Exists, so the tests have an independent
    // answer. It is true for a directory too.
    static bool fileExists(const std::u16string& name) {
        return GetFileAttributesW(asWide(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    std::wstring dir_;
};

// The letters run from a to z and start again: byte 25 is 'z', byte 26 is 'a'. A shorter result is
// always the beginning of a longer one, which lets a partial read be compared with bytesOf of the
// number of bytes read.
std::string bytesOf(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>('a' + i % 26);
    return bytes;
}

TEST_F(THUFileTest, ResetCreatesAMissingFileEmpty) {
    const std::u16string name = path(L"missing.txt");
    THUFile file(name);
    EXPECT_FALSE(file.Exists());
    file.Reset(1);
    EXPECT_TRUE(fileExists(name));
    std::array<char, 16> buffer{};
    // Starts at -1 so that the 0 expected below must have been written by BlockRead.
    std::int32_t result = -1;
    file.BlockRead(buffer.data(), 16, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(file.Position(), 0);
    // A refused open also reads 0 bytes; the empty error text is what shows that this file was
    // really opened.
    EXPECT_TRUE(file.OpenError().empty());
}

TEST_F(THUFileTest, ReadsAHundredBytesAndLeavesTheRestOfTheBufferAlone) {
    const std::string content = bytesOf(100);
    THUFile file(writeFile(L"hundred.txt", content));
    file.Reset(1);
    std::array<char, 8192> buffer;
    // 0x5A is a capital 'Z', which the lower-case content never contains, so a stray write beyond
    // the 100 bytes read would show.
    buffer.fill('\x5A');
    std::int32_t result = 0;
    file.BlockRead(buffer.data(), 8192, result);
    EXPECT_EQ(result, 100);
    EXPECT_EQ(file.Position(), 100);
    EXPECT_EQ(std::string(buffer.data(), 100), content);
    for (std::size_t i = 100; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], '\x5A') << "at " << i;
}

// Four blocks of 3 ask for up to 12 bytes, but the file has 10: 10 / 3 gives 3 whole blocks and
// one byte over. The result counts the whole blocks, while Position counts bytes and includes the
// odd one, which is in the buffer as well.
TEST_F(THUFileTest, APartialLastBlockIsReadButNotCounted) {
    THUFile file(writeFile(L"ten.txt", bytesOf(10)));
    file.Reset(3);
    std::array<char, 12> buffer{};
    std::int32_t result = 0;
    file.BlockRead(buffer.data(), 4, result);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(file.Position(), 10);
    EXPECT_EQ(std::string(buffer.data(), 10), bytesOf(10));
}

TEST_F(THUFileTest, PositionAddsUpAcrossReadsAndResetStartsAgain) {
    THUFile file(writeFile(L"twenty.txt", bytesOf(20)));
    file.Reset(1);
    std::array<char, 20> buffer{};
    std::int32_t result = 0;
    file.BlockRead(buffer.data(), 5, result);
    // Continues at byte 5 of both the file and the buffer, so 5 + 7 = 12 bytes must join up
    // without a gap or an overlap.
    file.BlockRead(buffer.data() + 5, 7, result);
    EXPECT_EQ(file.Position(), 12);
    EXPECT_EQ(std::string(buffer.data(), 12), bytesOf(12));

    file.Reset(1);
    EXPECT_EQ(file.Position(), 0);
    file.BlockRead(buffer.data(), 3, result);
    EXPECT_EQ(std::string(buffer.data(), 3), "abc");
}

// The first Reset succeeds, so there is an open file and a block size of 2 to lose. The refused
// one closes the file but does not store its bad size: BlockSize stays 2, and a following read
// fails as on an object never opened.
TEST_F(THUFileTest, ABlockSizeBelowOneIsRefusedAndLeavesTheObjectClosed) {
    for (const std::int32_t blockSize : {0, -1}) {
        // Each pass writes the file anew, which works because the previous pass's object,
        // destroyed at the end of the loop body, no longer holds it.
        THUFile file(writeFile(L"some.txt", "xyz"));
        file.Reset(2);
        ASSERT_TRUE(file.IsOpen());
        expectError([&] { file.Reset(blockSize); }, "BlockSize must be greater than zero!");
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.BlockSize, 2);
        std::int32_t result = 0;
        char buffer[4];
        expectError([&] { file.BlockRead(buffer, 1, result); }, "File not open!");
    }
}

// Covers an object never opened and one closed after use. Close itself is no error in either
// state, not even twice in a row.
TEST_F(THUFileTest, ReadingOrAskingThePositionWhileClosedIsAnError) {
    THUFile file(writeFile(L"closed.txt", "abc"));
    char buffer[4];
    std::int32_t result = 0;
    expectError([&] { file.BlockRead(buffer, 1, result); }, "File not open!");
    expectError([&] { (void)file.Position(); }, "File not open!");
    file.Close();
    file.Reset(1);
    file.Close();
    file.Close();
    expectError([&] { (void)file.Position(); }, "File not open!");
}

TEST_F(THUFileTest, AnOpenFileIsHeldExclusively) {
    const std::u16string name = writeFile(L"held.txt", "held content");
    THUFile holder(name);
    holder.Reset(1);

    // Another program's open fails while the object holds the file.
    const HANDLE other =
        CreateFileW(asWide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // This open itself shares reading and writing, so the refusal comes from the holder's
    // exclusive open.
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    // A second object's open is refused quietly: open, reading nothing.
    THUFile second(name);
    second.Reset(1);
    // IsOpen is true even though the system refused the file: reads then give 0 bytes instead of
    // throwing, and only OpenError tells this from an empty file.
    EXPECT_TRUE(second.IsOpen());
    char buffer[32] = {};
    std::int32_t result = -1;
    second.BlockRead(buffer, 32, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(second.Position(), 0);
    EXPECT_FALSE(second.OpenError().empty());

    holder.Close();
    // The same object can try again; with the holder closed, this Reset gets the file and the read
    // delivers its content.
    second.Reset(1);
    second.BlockRead(buffer, 32, result);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(result)), "held content");
}

// The inner scope ends the holder without a Close. If the destructor kept the handle, the second
// object's open would be refused and its read would give 0 instead of 3.
TEST_F(THUFileTest, DestroyingAnOpenObjectLetsTheFileGo) {
    const std::u16string name = writeFile(L"destroyed.txt", "abc");
    {
        THUFile holder(name);
        holder.Reset(1);
    }
    THUFile next(name);
    next.Reset(1);
    char buffer[3];
    std::int32_t result = 0;
    next.BlockRead(buffer, 3, result);
    EXPECT_EQ(result, 3);
}

TEST_F(THUFileTest, AReadOnlyFileExistsButReadsNothing) {
    const std::u16string name = writeFile(L"readonly.txt", "protected");
    ASSERT_TRUE(SetFileAttributesW(asWide(name).c_str(), FILE_ATTRIBUTE_READONLY));
    // Tests the premise first: if the attribute does not stop a plain open for writing, the
    // refusal expected below cannot be expected either, and the test is skipped.
    const HANDLE writer = CreateFileW(asWide(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (writer != INVALID_HANDLE_VALUE) {
        CloseHandle(writer);
        GTEST_SKIP() << "this system lets the file be written all the same (Wine run as root)";
    }
    THUFile file(name);
    EXPECT_TRUE(file.Exists());
    // Fails quietly, because this mode's open needs more than read access; ResetReadOnly can read
    // such a file.
    file.Reset(1);
    char buffer[16];
    std::int32_t result = -1;
    file.BlockRead(buffer, 16, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(file.Position(), 0);
    EXPECT_FALSE(file.OpenError().empty());
}

TEST_F(THUFileTest, TheReadOnlyModeSharesAndNeverCreates) {
    const std::u16string name = writeFile(L"shared.txt", "shared text");
    // Another program has the file open for writing, sharing it.
    const HANDLE writer = CreateFileW(asWide(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    THUFile reader(name);
    // The writer already has write access, so this open succeeds only if it shares writing itself.
    // An exclusive open, like the one Reset makes, would be refused here.
    reader.ResetReadOnly(1);
    char buffer[32] = {};
    std::int32_t result = 0;
    reader.BlockRead(buffer, 32, result);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(result)), "shared text");
    EXPECT_TRUE(reader.OpenError().empty());
    // ... and while the reader has it, others can still open it.
    const HANDLE another =
        CreateFileW(asWide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(another, INVALID_HANDLE_VALUE);
    CloseHandle(another);
    CloseHandle(writer);

    const std::u16string missing = path(L"not-there.txt");
    THUFile absent(missing);
    // Unlike Reset, this mode leaves a missing file missing: the object reads 0 bytes and
    // OpenError gives the reason.
    absent.ResetReadOnly(1);
    absent.BlockRead(buffer, 32, result);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fileExists(missing));
    EXPECT_FALSE(absent.OpenError().empty());
}

TEST_F(THUFileTest, TheReadOnlyModeReadsReadOnlyFilesAndTellsWhyItCannotRead) {
    const std::u16string protectedName = writeFile(L"ro.txt", "still readable");
    ASSERT_TRUE(SetFileAttributesW(asWide(protectedName).c_str(), FILE_ATTRIBUTE_READONLY));
    THUFile file(protectedName);
    file.ResetReadOnly(1);
    char buffer[32] = {};
    std::int32_t result = 0;
    file.BlockRead(buffer, 32, result);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(result)), "still readable");

    // A folder exists for Exists but cannot be read; that is reported through OpenError, not by an
    // exception.
    ASSERT_TRUE(CreateDirectoryW(asWide(path(L"folder")).c_str(), nullptr));
    THUFile folder(path(L"folder"));
    EXPECT_TRUE(folder.Exists());
    folder.ResetReadOnly(1);
    EXPECT_EQ(folder.OpenError(), "it is a folder");
    folder.BlockRead(buffer, 32, result);
    EXPECT_EQ(result, 0);

    // A file held exclusively cannot be read, and the reason says so.
    const std::u16string heldName = writeFile(L"locked.txt", "locked");
    THUFile holder(heldName);
    holder.Reset(1);
    THUFile reader(heldName);
    // Sharing has to be allowed by both sides: this mode shares, but the holder does not, so the
    // open is refused.
    reader.ResetReadOnly(1);
    EXPECT_FALSE(reader.OpenError().empty());
    reader.BlockRead(buffer, 32, result);
    EXPECT_EQ(result, 0);
}

TEST_F(THUFileTest, ExistsFollowsTheDirectorySearch) {
    writeFile(L"lang-tr.txt", "x");
    ASSERT_TRUE(CreateDirectoryW(asWide(path(L"sub")).c_str(), nullptr));
    struct Case {
        std::u16string name;
        bool exists;
    };
    // Wildcards count as matches: the two question marks stand for "tr" in lang-tr.txt, while
    // other-*.txt finds nothing. Directories count as existing, and an empty name does not.
    const Case cases[] = {
        {path(L"lang-tr.txt"), true},
        {path(L"sub"), true},
        {path(L"lang-*.txt"), true},
        {path(L"lang-??.txt"), true},
        {path(L"other-*.txt"), false},
        {path(L"nothing"), false},
        {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(THUFile(c.name).Exists(), c.exists) << std::string(c.name.begin(), c.name.end());
}

TEST_F(THUFileTest, NamesWithTurkishAndGreekLettersWork) {
    // Creating a file does not create its folder, so the folder has to be there before writeFile.
    ASSERT_TRUE(CreateDirectoryW((dir_ + L"\\\u011F\u0131\u015F_\u03A9").c_str(), nullptr));
    // No single Windows ANSI code page has both the Turkish and the Greek letters, so a name
    // converted to one on its way to the system would not survive.
    const std::wstring name =
        L"\u011F\u0131\u015F_\u03A9\\dil_\u00E7\u0130\u00F6\u00FC_\u03B1\u03B2\u03B3.txt";
    // Two letters of two UTF-8 bytes each around a CR LF make 6 bytes. All 6 must come back, with
    // the line break untranslated.
    const std::string content = "\xC3\xA7\r\n\xCE\xB1";
    THUFile file(writeFile(name, content));
    EXPECT_TRUE(file.Exists());
    file.Reset(1);
    char buffer[16] = {};
    std::int32_t result = 0;
    file.BlockRead(buffer, 16, result);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(result)), content);
    file.Close();
    file.ResetReadOnly(1);
    file.BlockRead(buffer, 16, result);
    EXPECT_EQ(result, static_cast<std::int32_t>(content.size()));
}

TEST_F(THUFileTest, FlagsAndAttributesGoToTheOpen) {
    // A file created by Reset carries the attributes the object was made with.
    const std::u16string name = path(L"hidden.txt");
    THUFile file(name, FILE_ATTRIBUTE_HIDDEN);
    file.Reset(1);
    file.Close();
    const DWORD attributes = GetFileAttributesW(asWide(name).c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without this check a missing file would pass as
    // hidden.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
}

} // namespace
} // namespace gd
