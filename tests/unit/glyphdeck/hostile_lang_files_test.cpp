// Language files that try to break the loader. Each one gets a clear message, or a correct load
// where the file is valid, and never a crash or a hang; a failed load leaves the keys as they
// were. Every case runs in a child process, so that a crash or a hang is reported as such, and
// the one about permissions runs there without root, which would read any file.
// Missing files, folders and Latin-1 text are in glyphdeck_keypad_test's FailedLoads.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fake_glyphdeck_front_end.h"
#include "glyphdeck_keypad.h"
#include "temp_dir.h"
#include "utf.h"

namespace gd::glyphdeck {
namespace {

namespace fs = std::filesystem;
using test::FakeDialogs;
using test::FakeView;
using test::TempDir;

// Serves as both the group id and the user id that dropRoot switches to.
constexpr uid_t kNobody = 65534;
// inChild applies this limit to each wait for output. The child sends nothing until its body has
// finished, so the first wait covers the whole load.
constexpr int kDeadlineMs = 10000;

using Keys = std::vector<std::u16string>;

// One case of the table. The members after make have defaults, so a row can stop as soon as the
// rest does not matter to it.
struct Hostile {
    const char* name;
    std::function<std::u16string(TempDir&)> make; // the file name to load
    // The texts from key 1 on. Keys beyond the end of the list must come out empty and hidden.
    std::optional<Keys> keys{};                   // nothing: the load fails
    // Compared with the boxes shown in order and number, so an empty list means that no error box
    // may appear.
    std::vector<std::u16string> errors{};         // boxes captioned "error"; NAME is the file
    // Runs inside the child while the load under test is still in progress, and may change the
    // folder or call the keypad again.
    std::function<void(const std::u16string& file, TempDir&, GlyphdeckKeypad&)> whileBoxIsUp{};
    bool withoutRoot = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure output,
// where it would otherwise dump the raw bytes of the struct.
void PrintTo(const Hostile& c, std::ostream* out) {
    *out << c.name;
}

std::u16string file(TempDir& dir, const std::string& name, std::string_view bytes) {
    dir.write(name, bytes);
    return dir.name(name);
}

// "x" then the keys, CR LF after each line.
template <class... Key> std::string langFile(const Key&... keys) {
    std::string text = "x\r\n";
    ((text += std::string_view(keys), text += "\r\n"), ...);
    return text;
}

// Valid text of exactly the given length: a long title line, then "a" and "b".
std::string validBytes(std::size_t length) {
    // These are 8 bytes, and length must be at least that, because the unsigned subtraction below
    // would wrap around. validBytes(4000) gives 3992 times "t" and then the keys, so whatever a
    // case appends starts at offset 4000.
    const std::string keys = "\r\na\r\nb\r\n";
    return std::string(length - keys.size(), 't') + keys;
}

std::u16string withName(std::u16string text, const std::u16string& name) {
    // The search starts again from the front after each replacement, so the loop ends only if name
    // does not itself contain NAME.
    for (auto at = text.find(u"NAME"); at != std::u16string::npos; at = text.find(u"NAME"))
        text.replace(at, 4, name);
    return text;
}

std::string utf8(const std::u16string& text) {
    return toUtf8(text);
}

// The load as a user would see it; what went wrong, empty when nothing did.
std::string load(const Hostile& c, TempDir& dir, const std::u16string& good,
                 const std::u16string& name) {
    FakeView view;
    FakeDialogs dialogs;
    GlyphdeckKeypad keypad(view, dialogs);
    // Puts nine known labels on the keys first. A failed load must leave them alone, and a good
    // one must replace them all. A box shown here would also land in dialogs.shown and be reported
    // below.
    keypad.LoadLangFile(good, false);
    // A copy, taken after the good load and before the one under test, for the comparison in the
    // failing cases.
    const FakeView before = view;
    // Set only now, so that the hook cannot run during the first load. The lambda holds
    // references, and all they refer to outlives the second load.
    if (c.whileBoxIsUp)
        dialogs.whileBoxIsUp = [&] { c.whileBoxIsUp(name, dir, keypad); };
    keypad.LoadLangFile(name, true);

    std::ostringstream wrong;
    std::vector<std::u16string> errors;
    int contentBoxes = 0;
    // Boxes are told apart by caption: "error", or the file name for the box that shows the
    // content. Any other caption counts as a failure.
    for (const test::Shown& shown : dialogs.shown) {
        if (shown.caption == u"error")
            errors.push_back(shown.text);
        else if (shown.caption == name)
            ++contentBoxes;
        else
            wrong << "unexpected box \"" << utf8(shown.caption) << "\"\n";
    }
    std::vector<std::u16string> expectedErrors;
    for (const std::u16string& error : c.errors)
        expectedErrors.push_back(withName(error, name));
    if (errors != expectedErrors)
        for (const std::u16string& error : errors)
            wrong << "error box: " << utf8(error) << "\n";
    if (errors.size() != expectedErrors.size())
        wrong << errors.size() << " error boxes, expected " << expectedErrors.size() << "\n";
    // A successful load shows its content exactly once, a failed one not at all.
    if (contentBoxes != (c.keys ? 1 : 0))
        wrong << contentBoxes << " content boxes\n";

    // There are no expected texts to compare after a failed load, so captions, visibility and
    // height are held against the copy instead.
    if (!c.keys) {
        if (view.captions != before.captions || view.visible != before.visible ||
            view.currentHeight != before.currentHeight)
            wrong << "the keys changed\n";
        return wrong.str();
    }
    // Goes through all the keys, not just the expected ones. After a file with two keys, keys 3 to
    // 9 would still carry labels from good.txt if the load did not clear them.
    for (int key = 1; key <= kKeyCount; ++key) {
        const std::u16string expected =
            key <= int(c.keys->size()) ? (*c.keys)[key - 1] : std::u16string();
        if (view.captions[key - 1] != expected || view.visible[key - 1] != !expected.empty())
            wrong << "key " << key << ": \"" << utf8(view.captions[key - 1]) << "\", expected \""
                  << utf8(expected) << "\"\n";
    }
    return wrong.str();
}

// Root reads any file: becomes nobody. Why this cannot be done, empty when it was.
std::string dropRoot() {
    if (::geteuid() != 0)
        return {};
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        return std::string("cannot drop root: ") + std::strerror(errno);
    return {};
}

// What body found wrong. The loader reports every failure in a box: an exception is a fault.
std::string reportOf(const std::function<std::string()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what() + "\n";
    } catch (...) {
        return "an exception that is no std::exception\n";
    }
}

// Runs body in a child process within the deadline; its report, or how the child failed, or
// "SKIP " and why the case cannot run here.
std::string inChild(const std::function<std::string()>& body, bool withoutRoot) {
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const std::string cannot = withoutRoot ? dropRoot() : std::string();
        const std::string report = cannot.empty() ? reportOf(body) : "SKIP " + cannot;
        for (std::size_t done = 0; done < report.size();) {
            const ssize_t n = ::write(fds[1], report.data() + done, report.size() - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string report;
    bool hung = false;
    for (pollfd p{fds[0], POLLIN, 0};;) {
        const int ready = ::poll(&p, 1, kDeadlineMs);
        if (ready == 0) {
            hung = true;
            break;
        }
        char buffer[512];
        const ssize_t n = ready < 0 ? 0 : ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        report.append(buffer, std::size_t(n));
    }
    ::close(fds[0]);
    if (hung)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (hung)
        return "hung: no result within " + std::to_string(kDeadlineMs) + " ms";
    if (WIFSIGNALED(status))
        return "crashed with signal " + std::to_string(WTERMSIG(status)) + "\n" + report;
    return report;
}

class HostileLangFiles : public testing::TestWithParam<Hostile> {
  protected:
    TempDir dir;
};

TEST_P(HostileLangFiles, GetAClearMessageOrACorrectLoad) {
    const Hostile& c = GetParam();
    const std::u16string good =
        file(dir, "good.txt", langFile("a", "b", "c", "d", "e", "f", "g", "h", "i"));
    const std::u16string name = c.make(dir);
    const std::string wrong = inChild([&] { return load(c, dir, good, name); }, c.withoutRoot);
    if (wrong.starts_with("SKIP "))
        GTEST_SKIP() << wrong.substr(5);
    EXPECT_EQ(wrong, "");
}

const Hostile kHostileFiles[] = {
    {"NoReadPermission",
     [](TempDir& d) {
         const auto name = file(d, "locked.txt", langFile("q"));
         fs::permissions(d.path() / "locked.txt", fs::perms::none);
         return name;
     },
     std::nullopt,
     {u"error : file NAME cannot be read: Permission denied"},
     {},
     true},
    {"Fifo",
     [](TempDir& d) {
         // Opening a pipe for reading normally blocks until a writer appears, and none ever does
         // here. A loader that opened it that way would run into the deadline.
         if (::mkfifo((d.path() / "pipe.txt").c_str(), 0644) != 0)
             throw std::runtime_error("mkfifo");
         return d.name("pipe.txt");
     },
     std::nullopt,
     {u"error : file NAME cannot be read: it is not a regular file"}},
    {"HundredMegabytesSparse",
     [](TempDir& d) {
         // The first 8192 bytes are valid; what lies behind them is not, and is never read.
         const auto path = d.write("huge.txt", validBytes(8192) + "\xFF");
         // 100u << 20 is 104857600 bytes. The added part reads as zeros and takes up no disk space
         // where the file system supports sparse files.
         fs::resize_file(path, 100u << 20);
         // Opening for in and out together keeps the content; out alone would empty the file.
         std::fstream(path, std::ios::in | std::ios::out | std::ios::binary)
                 .seekp(-1, std::ios::end)
             << '\xFF';
         return d.name("huge.txt");
     },
     Keys{u"a", u"b"}},
    {"Utf16AtTheFirstByte",
     [](TempDir& d) { return file(d, "utf16.txt", std::string("\xFF\xFEx\0\r\0\n\0a\0", 10)); },
     std::nullopt,
     {u"error : file NAME is not UTF-8 text (invalid byte sequence at byte offset 0); save it "
      u"with UTF-8 encoding"}},
    {"InvalidInTheMiddle",
     [](TempDir& d) { return file(d, "middle.txt", validBytes(4000) + "\xC3(\r\n"); },
     std::nullopt,
     {u"error : file NAME is not UTF-8 text (invalid byte sequence at byte offset 4000); save it "
      u"with UTF-8 encoding"}},
    {"InvalidAtTheReadLimit",
     [](TempDir& d) {
         // The \xC3 sits at offset 8190 and the "A" at 8191, both inside the 8192 bytes that are
         // read, so this is a broken character and not one cut by the limit. The literal is split
         // because "A" would otherwise be taken as a further hex digit.
         return file(d, "limit.txt",
                     validBytes(8190) + "\xC3"
                                        "A"
                                        "more");
     },
     std::nullopt,
     {u"error : file NAME is not UTF-8 text (invalid byte sequence at byte offset 8190); save it "
      u"with UTF-8 encoding"}},
    {"NulBytesEndTheText",
     [](TempDir& d) { return file(d, "nul.txt", std::string("x\r\na\r\nb\0c\r\nd\r\n", 14)); },
     Keys{u"a", u"b"}},
    {"ByteOrderMark",
     [](TempDir& d) { return file(d, "bom.txt", "\xEF\xBB\xBF" + langFile("\xC3\xA7", "b")); },
     Keys{u"\u00E7", u"b"}},
    {"CrOnlyLineEnds", [](TempDir& d) { return file(d, "mac.txt", "x\r\xC3\xA7\rb\r"); },
     Keys{u"\u00E7", u"b"}},
    {"FourByteCharacters",
     [](TempDir& d) {
         return file(d, "astral.txt", langFile("\xF0\x9D\x84\x9E", "\xF0\x9F\x98\x80"));
     },
     Keys{u"\U0001D11E", u"\U0001F600"}},
    {"PathWithSpacesAndLettersBeyondAscii",
     [](TempDir& d) {
         return file(d,
                     "my files/T\xC3\xBCrk\xC3\xA7"
                     "e \xCE\xB1\xCE\xB2 set.txt",
                     langFile("\xC4\x9F"));
     },
     Keys{u"\u011F"}},
    {"DeletedWhileTheBoxIsUp",
     [](TempDir& d) { return file(d, "deleted.txt", langFile("d", "e")); },
     Keys{u"d", u"e"},
     {},
     [](const std::u16string&, TempDir& d, GlyphdeckKeypad&) {
         fs::remove(d.path() / "deleted.txt");
     }},
    {"ReplacedWhileTheBoxIsUp",
     // The keys are what the box showed, not what the file has become.
     [](TempDir& d) { return file(d, "replaced.txt", langFile("r", "s")); },
     Keys{u"r", u"s"},
     {},
     [](const std::u16string&, TempDir& d, GlyphdeckKeypad&) {
         d.write("new.txt", langFile("n", "e", "w"));
         fs::rename(d.path() / "new.txt", d.path() / "replaced.txt");
     }},
    {"AFailedSecondLoadWhileTheBoxIsUp",
     [](TempDir& d) { return file(d, "start.txt", langFile("s", "t")); },
     Keys{u"s", u"t"},
     {u"error : file NAME.gone not found"},
     [](const std::u16string& name, TempDir&, GlyphdeckKeypad& keypad) {
         keypad.LoadLangFile(name + u".gone", false);
     }},
};

// The case name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Files, HostileLangFiles, testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace gd::glyphdeck
