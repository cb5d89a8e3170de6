/*
 * Runs readLangFile on real files in a scratch folder and checks both outcomes it can return: the
 * decoded text, or a LangFileFailure with its kind and details. The later tests need no files:
 * they check the message made from such a failure, and the order of places in which default.txt is
 * looked for. The folder that xdgConfigDir gives has the form of an entry in that list.
 */
#include "lang_file.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "temp_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace gd::glyphdeck {
namespace {

namespace fs = std::filesystem;
using Kind = LangFileFailure::Kind;

// Gives nothing when the read succeeded, so comparing with a Kind fails cleanly in that case
// instead of throwing as std::get would.
std::optional<Kind> failureKind(const LangFileRead& read) {
    if (const auto* failure = std::get_if<LangFileFailure>(&read))
        return failure->kind;
    return std::nullopt;
}

class ReadLangFile : public testing::Test {
  protected:
    test::TempDir dir;
};

TEST_F(ReadLangFile, ReadsTheDecodedText) {
    dir.write("tr.txt", "TR\r\n\xC3\xA7\r\n\xC3\x87\r\n");
    EXPECT_EQ(readLangFile(dir.name("tr.txt")), LangFileRead(u"TR\r\n\u00E7\r\n\u00C7\r\n"));
}

TEST_F(ReadLangFile, MissingFileIsNotFoundAndNotCreated) {
    EXPECT_EQ(failureKind(readLangFile(dir.name("missing.txt"))), Kind::NotFound);
    EXPECT_FALSE(fs::exists(dir.path() / "missing.txt"));
    // An empty name is reported like a missing file.
    EXPECT_EQ(failureKind(readLangFile(u"")), Kind::NotFound);
}

TEST_F(ReadLangFile, FolderIsUnreadableWithItsReason) {
    fs::create_directory(dir.path() / "folder.txt");
    const LangFileRead read = readLangFile(dir.name("folder.txt"));
    ASSERT_EQ(failureKind(read), Kind::Unreadable);
    EXPECT_EQ(std::get<LangFileFailure>(read).reason, "it is a folder");
}

TEST_F(ReadLangFile, InvalidUtf8GivesTheOffset) {
    dir.write("latin1.txt", "title\r\nK\xF6ln\r\n");
    const LangFileRead read = readLangFile(dir.name("latin1.txt"));
    ASSERT_EQ(failureKind(read), Kind::NotUtf8);
    // "title" and CR LF take offsets 0 to 6 and "K" takes 7, so the offending byte is at 8,
    // counted from the start of the file and not of the line.
    EXPECT_EQ(std::get<LangFileFailure>(read).offset, 8u);
}

TEST_F(ReadLangFile, OnlyTheFirstBytesAreReadAndACutCharacterIsLeftOut) {
    // With 8191 letters the \xC3 is byte 8192, the last one read, and its second byte lies beyond
    // the limit. The half character is dropped without an error, and the \xFF further on goes
    // unnoticed.
    std::string bytes(8191, 'a');
    bytes += "\xC3\xA7 and more after the limit \xFF";
    dir.write("long.txt", bytes);
    EXPECT_EQ(readLangFile(dir.name("long.txt")), LangFileRead(std::u16string(8191, u'a')));
}

TEST_F(ReadLangFile, FileEndingInsideACharacterIsNotUtf8) {
    // The same kind of half character as at the read limit, but here the file itself ends inside
    // it, which makes it an error.
    dir.write("cut.txt", "t\r\n\xE2\x82");
    EXPECT_EQ(failureKind(readLangFile(dir.name("cut.txt"))), Kind::NotUtf8);
}

TEST_F(ReadLangFile, NameBeyondAsciiLoads) {
    // The literals are split before "e" because it is a hex digit and would become part of the
    // escape.
    dir.write("T\xC3\xBCrk\xC3\xA7"
              "e/\xCE\xB1\xCE\xB2.txt",
              "x\r\n\xCE\xB1");
    EXPECT_EQ(readLangFile(dir.name("T\xC3\xBCrk\xC3\xA7"
                                    "e/\xCE\xB1\xCE\xB2.txt")),
              LangFileRead(u"x\r\n\u03B1"));
}

#ifndef _WIN32
TEST_F(ReadLangFile, ReadOnlyAndLockedFilesLoadAndStayUnlocked) {
    const auto file = dir.write("shared.txt", "t\r\nx");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const int holder = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    // The lock is held on another open of the same file while it is read. flock locks are
    // advisory, so a reader that does not ask for one is not held up.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(readLangFile(dir.name("shared.txt")), LangFileRead(u"t\r\nx"));
    ::close(holder);

    // Nothing of ours holds the file afterwards.
    const int after = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(after, 0);
    // A flock lock belongs to one open of the file, even within a process. If readLangFile had
    // left a lock behind on an open descriptor, this request would fail at once because of
    // LOCK_NB.
    EXPECT_EQ(::flock(after, LOCK_EX | LOCK_NB), 0);
    ::close(after);
}

TEST_F(ReadLangFile, PipeIsUnreadable) {
    // Nothing ever opens the writing end, so the read must recognise the pipe without waiting for
    // data.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.txt").c_str(), 0600), 0);
    const LangFileRead read = readLangFile(dir.name("pipe.txt"));
    ASSERT_EQ(failureKind(read), Kind::Unreadable);
    EXPECT_EQ(std::get<LangFileFailure>(read).reason, "it is not a regular file");
}
#endif

TEST(FailureMessage, NamesTheFileAndTheReason) {
    EXPECT_EQ(failureMessage(u"a.txt", {Kind::NotFound, {}}), u"error : file a.txt not found");
    // An empty name leaves two spaces in the message.
    EXPECT_EQ(failureMessage(u"", {Kind::NotFound, {}}), u"error : file  not found");
    EXPECT_EQ(failureMessage(u"/tmp/d", {Kind::Unreadable, "it is a folder"}),
              u"error : file /tmp/d cannot be read: it is a folder");
    EXPECT_EQ(failureMessage(u"\u00E7.txt", {Kind::NotUtf8, {}, 12}),
              u"error : file \u00E7.txt is not UTF-8 text (invalid byte sequence at byte offset "
              u"12); save it with UTF-8 encoding");
}

TEST(DefaultLangFileCandidates, CurrentFolderThenEachFolderInOrder) {
    // The third folder ends in a slash, and no second one is added.
    EXPECT_EQ(defaultLangFileCandidates(
                  {u"/opt/gd/bin", u"/home/u/.config/glyphdeck", u"/opt/gd/share/glyphdeck/"}),
              (std::vector<std::u16string>{u"default.txt", u"/opt/gd/bin/default.txt",
                                           u"/home/u/.config/glyphdeck/default.txt",
                                           u"/opt/gd/share/glyphdeck/default.txt"}));
    // The root folder keeps its single slash, and an empty folder name gives no candidate.
    EXPECT_EQ(defaultLangFileCandidates({u"/", u""}),
              (std::vector<std::u16string>{u"default.txt", u"/default.txt"}));
}

TEST(DefaultLangFileCandidates, ConfigFolderFollowsXdg) {
    EXPECT_EQ(xdgConfigDir("/x/cfg", "/home/u"), u"/x/cfg/glyphdeck");
    EXPECT_EQ(xdgConfigDir("/x/cfg/", "/home/u"), u"/x/cfg/glyphdeck");
    EXPECT_EQ(xdgConfigDir(nullptr, "/home/u"), u"/home/u/.config/glyphdeck");
    EXPECT_EQ(xdgConfigDir("", "/home/u"), u"/home/u/.config/glyphdeck");
    // A relative config folder is treated as if it were not set.
    EXPECT_EQ(xdgConfigDir("relative", "/home/u"), u"/home/u/.config/glyphdeck");
    // Without a home folder either, the result is empty, which defaultLangFileCandidates leaves
    // out.
    EXPECT_EQ(xdgConfigDir(nullptr, nullptr), u"");
    EXPECT_EQ(xdgConfigDir(nullptr, ""), u"");
}

} // namespace
} // namespace gd::glyphdeck
