/*
 * Exercises THUFile on real files in a temporary folder made afresh for each test. The object is
 * given a name, opened with Reset for exclusive use or ResetReadOnly for shared reading, then read
 * in blocks with BlockRead. A failed open does not throw: reads return 0 and OpenError holds the
 * reason, whereas a bad block size or use while closed throws EHUFileError. Other tests cover
 * locking between objects and between processes, and the name search behind Exists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "HUFiles_Unit.h"
#include "utf.h"

namespace gd::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

class THUFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() /
               ("hufile-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, so that "missing"
        // files really are missing.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Removing entries needs write and search rights on the folder, so they are added back
        // first.
        fs::permissions(dir_, fs::perms::all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    std::u16string path(const std::string& name) const { return fromUtf8((dir_ / name).string()); }
    std::u16string write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // file before a THUFile opens it. Binary mode keeps them unchanged.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return path(name);
    }

    fs::path dir_;
};

// The count is in blocks, not bytes: count times the block size must fit the 8192-byte buffer, so
// the default suits only block size 1.
std::int32_t readAll(THUFile& f, std::array<unsigned char, 8192>& buffer,
                     std::int32_t count = 8192) {
    // Starts at -1, so a read that sets no result cannot pass for one that returned 0.
    std::int32_t result = -1;
    f.BlockRead(buffer.data(), count, result);
    return result;
}

TEST_F(THUFileTest, ResetOnMissingNameCreatesAnEmptyFile) {
    THUFile f(path("new.txt"));
    EXPECT_FALSE(f.Exists());
    // Here Reset itself creates the file; constructing the object and asking Exists do not.
    f.Reset(1);
    std::array<unsigned char, 8192> buffer{};
    EXPECT_EQ(readAll(f, buffer), 0);
    EXPECT_EQ(f.Position(), 0);
    EXPECT_TRUE(f.Exists());
    EXPECT_EQ(fs::file_size(dir_ / "new.txt"), 0u);
}

TEST_F(THUFileTest, ShortFileFillsOnlyItsBytesOfTheBuffer) {
    THUFile f(write("100.txt", std::string(100, 'a')));
    f.Reset(1);
    std::array<unsigned char, 8192> buffer;
    // A marker value that is not in the file, so any byte written past the first 100 would show.
    buffer.fill(0xAB);
    EXPECT_EQ(readAll(f, buffer), 100);
    EXPECT_EQ(f.Position(), 100);
    EXPECT_EQ(buffer[99], 'a');
    EXPECT_TRUE(std::all_of(buffer.begin() + 100, buffer.end(), [](auto b) { return b == 0xAB; }));
}

TEST_F(THUFileTest, PartialLastBlockIsReadButNotCounted) {
    THUFile f(write("10.txt", "0123456789"));
    f.Reset(3);
    std::array<unsigned char, 8192> buffer{};
    // Four blocks of 3 ask for 12 bytes and the file has 10. The result counts whole blocks, 10 /
    // 3 = 3, yet the tenth byte is delivered too, and Position counts it in bytes.
    EXPECT_EQ(readAll(f, buffer, 4), 3);
    EXPECT_EQ(f.Position(), 10);
    EXPECT_EQ(buffer[9], '9');
}

TEST_F(THUFileTest, PositionAddsUpAcrossReadsAndResetStartsOver) {
    THUFile f(write("10.txt", "0123456789"));
    f.Reset(2);
    std::array<unsigned char, 8192> buffer{};
    EXPECT_EQ(readAll(f, buffer, 2), 2);
    EXPECT_EQ(readAll(f, buffer, 2), 2);
    // Two reads of 2 blocks of 2 bytes make 8. The second starts at byte 4, so the buffer then
    // begins with '4'.
    EXPECT_EQ(f.Position(), 8);
    EXPECT_EQ(buffer[0], '4');
    f.Reset(1);
    EXPECT_EQ(f.Position(), 0);
    EXPECT_EQ(readAll(f, buffer, 3), 3);
    EXPECT_EQ(buffer[0], '0');
}

TEST_F(THUFileTest, BadBlockSizeLeavesTheObjectClosedWithItsFormerBlockSize) {
    for (const std::int32_t bad : {0, -1}) {
        THUFile f(write("a.txt", "abc"));
        f.Reset(2);
        // The object was open before this call. The refused Reset still closes it, which is why
        // the read below reports a file that is not open.
        EXPECT_THAT([&] { f.Reset(bad); },
                    ThrowsMessage<EHUFileError>("BlockSize must be greater than zero!"));
        EXPECT_EQ(f.BlockSize, 2);
        std::array<unsigned char, 8192> buffer{};
        EXPECT_THAT([&] { readAll(f, buffer); }, ThrowsMessage<EHUFileError>("File not open!"));
    }
}

TEST_F(THUFileTest, ClosedObjectRefusesReadsAndClosesQuietly) {
    THUFile f(write("a.txt", "abc"));
    std::array<unsigned char, 8192> buffer{};
    EXPECT_THAT([&] { readAll(f, buffer); }, ThrowsMessage<EHUFileError>("File not open!"));
    EXPECT_THAT([&] { (void)f.Position(); }, ThrowsMessage<EHUFileError>("File not open!"));
    // Closing is harmless before the first Reset and when repeated, unlike reading or asking for
    // the position.
    f.Close();
    f.Reset(1);
    f.Close();
    f.Close();
    EXPECT_THAT([&] { (void)f.Position(); }, ThrowsMessage<EHUFileError>("File not open!"));
}

TEST_F(THUFileTest, HolderKeepsOthersOutUntilItIsDestroyed) {
    const auto name = write("held.txt", "data");
    std::array<unsigned char, 8192> buffer{};
    {
        THUFile holder(name);
        holder.Reset(1);
        THUFile other(name);
        EXPECT_TRUE(other.Exists());
        // The second open fails without throwing, even inside one process; only the 0 result and
        // OpenError tell.
        other.Reset(1);
        EXPECT_EQ(readAll(other, buffer), 0);
        EXPECT_EQ(other.Position(), 0);
        EXPECT_FALSE(other.OpenError().empty());
    }
    // Leaving the block destroyed the holder and with it the hold, so the 4 bytes can be read now.
    THUFile after(name);
    after.Reset(1);
    EXPECT_EQ(readAll(after, buffer), 4);
}

TEST_F(THUFileTest, AnotherProgramHoldingTheFileKeepsUsOut) {
    const auto name = write("held.txt", "data");
    // One pipe for each direction: the child says when it holds the file, the parent says when to
    // let go.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    // The child opens the file, reports with one byte and then waits, keeping its hold meanwhile.
    // It leaves through _exit so that the test runner's own exit work is not run a second time.
    if (child == 0) {
        THUFile holder(name);
        holder.Reset(1);
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c;
    // Blocks until the child has opened the file; without this wait the parent could get there
    // first.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    THUFile f(name);
    f.Reset(1);
    std::array<unsigned char, 8192> buffer{};
    EXPECT_EQ(readAll(f, buffer), 0);
    // The read-only mode shares: it reads while the other program holds the file.
    THUFile reader(name);
    reader.ResetReadOnly(1);
    EXPECT_EQ(readAll(reader, buffer), 4);
    (void)!::write(release[1], &c, 1);
    ::waitpid(child, nullptr, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

TEST_F(THUFileTest, ReadOnlyFileOpensButReadsNothing) {
    const auto name = write("ro.txt", "data");
    fs::permissions(dir_ / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
    THUFile f(name);
    EXPECT_TRUE(f.Exists());
    f.Reset(1);
    std::array<unsigned char, 8192> buffer{};
    // Reset wants more than read access, so a file without write permission yields nothing, though
    // Exists finds it.
    EXPECT_EQ(readAll(f, buffer), 0);
    EXPECT_EQ(f.Position(), 0);
}

TEST_F(THUFileTest, ExistsFollowsDirectorySearchRules) {
    write("lang-tr.txt", "x");
    fs::create_directory(dir_ / "folder");
    const std::pair<std::string, bool> cases[] = {
        {"lang-tr.txt", true}, {"folder", true},  {"lang-*.txt", true},   {"lang-??.txt", true},
        {"lang-?.txt", false}, {"*.none", false}, {"missing.txt", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(THUFile(path(name)).Exists(), expected) << name;
    EXPECT_FALSE(THUFile(u"").Exists());
}

TEST_F(THUFileTest, ReadOnlyModeNeverCreatesAndTellsWhy) {
    std::array<unsigned char, 8192> buffer{};
    THUFile missing(path("missing.txt"));
    missing.ResetReadOnly(1);
    EXPECT_EQ(readAll(missing, buffer), 0);
    EXPECT_THAT(missing.OpenError(), HasSubstr("No such file"));
    EXPECT_FALSE(fs::exists(dir_ / "missing.txt"));

    fs::create_directory(dir_ / "folder");
    THUFile folder(path("folder"));
    folder.ResetReadOnly(1);
    EXPECT_EQ(readAll(folder, buffer), 0);
    EXPECT_EQ(folder.OpenError(), "it is a folder");

    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    THUFile fifo(path("fifo")); // must not block waiting for a writer
    fifo.ResetReadOnly(1);
    EXPECT_EQ(readAll(fifo, buffer), 0);
    // The reason tells a special file from a folder; both are refused although they exist.
    EXPECT_EQ(fifo.OpenError(), "it is not a regular file");
}

TEST_F(THUFileTest, ReadOnlyModeReadsReadOnlyFilesWithoutLocking) {
    const auto name = write("ro.txt", "data");
    fs::permissions(dir_ / "ro.txt", fs::perms::owner_read);
    THUFile reader(name);
    reader.ResetReadOnly(1);
    std::array<unsigned char, 8192> buffer{};
    EXPECT_EQ(readAll(reader, buffer), 4);
    EXPECT_TRUE(reader.OpenError().empty());
    // Write permission comes back because the Reset below needs it.
    fs::permissions(dir_ / "ro.txt", fs::perms::owner_all);
    THUFile writer(name);
    writer.Reset(1);
    // The reader is still open at this point, so its open did not keep an exclusive user out.
    EXPECT_EQ(readAll(writer, buffer), 4);
}

TEST_F(THUFileTest, NamesWithTurkishAndGreekLettersWork) {
    // The file is created from UTF-8 bytes while THUFile gets the name in UTF-16, so finding it
    // proves the conversion back gives the same bytes.
    const auto name = write("\xC3\xA7\xC4\x9F\xC4\xB1\xC5\x9F-\xCE\xB1\xCE\xB2\xCE\xB3.txt", "ok");
    THUFile f(name);
    EXPECT_TRUE(f.Exists());
    f.ResetReadOnly(1);
    std::array<unsigned char, 8192> buffer{};
    EXPECT_EQ(readAll(f, buffer), 2);
}

} // namespace
} // namespace gd::test
