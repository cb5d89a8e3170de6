// THUFile on POSIX: open(2) and flock(2) stand in for CreateFileW's exclusive open, and a
// directory scan for FindFirstFileW's wildcard search.
#include "HUFiles_Unit.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "utf.h"

namespace gd {
namespace {

// Differs from Handle(), which is 0 and means closed, so a refused open still counts as open.
constexpr THUFile::Handle kInvalidHandle = -1;

// FindFirstFileW's wildcards: '*' any run of characters, '?' one character.
bool wildcardMatch(const char* pattern, const char* name) {
    if (*pattern == '\0')
        return *name == '\0';
    // A star either matches nothing more or takes one character and stays in force. For "*.txt"
    // against "a.txt" it takes the "a", then gives way to the literal ".txt".
    if (*pattern == '*')
        return wildcardMatch(pattern + 1, name) || (*name && wildcardMatch(pattern, name + 1));
    if (*name && (*pattern == '?' || *pattern == *name))
        return wildcardMatch(pattern + 1, name + 1);
    return false;
}

bool anyEntryMatches(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = opendir(dir.c_str());
    if (!d)
        return false;
    bool found = false;
    while (const dirent* e = readdir(d)) {
        if (wildcardMatch(pattern.c_str(), e->d_name)) {
            found = true;
            break;
        }
    }
    closedir(d);
    return found;
}

// Keeps descriptors 0-2 free so that a valid handle is never mistaken for "closed".
int awayFromStandardStreams(int fd) {
    if (fd < 0 || fd > 2)
        return fd;
    // Duplicates onto the lowest free descriptor from 3 up, keeping close-on-exec; the low one is
    // closed whether or not that worked.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

} // namespace

bool THUFile::platformExists() const {
    const std::string path = toUtf8(fileName_);
    if (path.find_first_of("*?") != std::string::npos)
        return anyEntryMatches(path);
    // A plain name needs no scan; stat succeeds for folders as well as files.
    struct stat st = {};
    return ::stat(path.c_str(), &st) == 0;
}

THUFile::Handle THUFile::platformOpenExclusive() {
    const std::string path = toUtf8(fileName_);
    // A file without write permission is a read-only file: refused even for root.
    struct stat st = {};
    // 0222 covers the write bits of owner, group and others: mode 0444 is refused here, 0644 goes
    // on. A missing file fails stat and goes on to be created.
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) {
        openError_ = "the file is read-only";
        return kInvalidHandle;
    }
    const int fd = awayFromStandardStreams(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (fd < 0) {
        openError_ = std::strerror(errno);
        return kInvalidHandle;
    }
    // The lock belongs to this open, not to the process, so a second open within the same program
    // is refused too. LOCK_NB makes it fail at once instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        openError_ = "the file is in use by another program";
        ::close(fd);
        return kInvalidHandle;
    }
    return fd;
}

THUFile::Handle THUFile::platformOpenReadOnly() {
    const std::string path = toUtf8(fileName_);
    // Non-blocking, so that a FIFO cannot hold us up.
    const int fd =
        awayFromStandardStreams(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd < 0) {
        openError_ = std::strerror(errno);
        return kInvalidHandle;
    }
    struct stat st = {};
    // Opening a folder read-only succeeds, so the type is checked afterwards, on the descriptor
    // itself.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        openError_ = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        ::close(fd);
        return kInvalidHandle;
    }
    return fd;
}

std::int64_t THUFile::platformRead(void* destination, std::uint32_t bytes) {
    if (handle_ == kInvalidHandle)
        return 0;
    auto* out = static_cast<char*>(destination);
    std::int64_t total = 0;
    // One read may give less than asked for. With 8192 bytes wanted from a 5000-byte file, the
    // loop collects 5000, then gets 0 and stops; an error also ends it, keeping what came before.
    while (total < bytes) {
        const ssize_t n = ::read(static_cast<int>(handle_), out + total, bytes - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        total += n;
    }
    return total;
}

void THUFile::platformClose() {
    if (handle_ != kInvalidHandle)
        ::close(static_cast<int>(handle_));
}

} // namespace gd
