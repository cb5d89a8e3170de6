// Starts a program and reports, on the bench's monotonic clock, when each of its top-level
// windows is mapped: the start-up measure runs from just before fork() to the map.
//
//   launch_watch [--cwd DIR] -- PROGRAM [ARGS...]
//
// stdout: "spawn <t> <pid>", then "map <t> <window> <width> <height> <window pid>
// <override-redirect 0/1> <title hex>" per map of a top-level window (title "-" when it has
// none; tray icons bypass the window manager, so override-redirect windows count too), and
// "exit <status>" when the
// program ends (a negative status is the signal that ended it). The program's own stdout goes to
// stderr. End of stdin, or "quit", terminates the program.
#include "x_connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An empty directory means the program starts in the current one. The argv pointers are borrowed
// from main's own argv, and the list ends with the null pointer execvp needs.
struct Options {
    std::string directory;
    std::vector<char*> argv;
};

// For "--cwd /tmp -- prog a" this leaves directory "/tmp" and argv {prog, a, nullptr}. Any other
// word before "--", or a --cwd with nothing after it, fails the parse.
bool parse(int argc, char** argv, Options& options) {
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--cwd") == 0 && i + 1 < argc)
            options.directory = argv[++i];
        else
            return false;
    }
    // Steps over the "--" itself. Without one, i is already argc, nothing is copied, and the size
    // test below fails because only the null pointer is there.
    for (++i; i < argc; ++i)
        options.argv.push_back(argv[i]);
    options.argv.push_back(nullptr);
    return options.argv.size() > 1;
}

// Owns one descriptor and closes it at the end of the scope. A negative value, as a failed call
// returns, may be held and is left alone; copying is barred because two owners would close the
// same number twice.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Two digits per byte, high half first: 0xC5 becomes "c5". Hex keeps spaces and line breaks in a
// title from splitting the output line, and "-" keeps the field present when there are no bytes.
std::string hex(const unsigned char* data, unsigned long length) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned long i = 0; i < length; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out.empty() ? "-" : out;
}

// Follows a window from its creation under the root, through track(), to its map, through
// report(), and forgets it when it is destroyed. Windows that existed before the watcher are not
// in tracked_, so their maps are not reported.
class MapWatcher {
  public:
    explicit MapWatcher(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
        XSelectInput(display_, root_, SubstructureNotifyMask);
        // The round trip makes sure the server has taken the selection before the constructor
        // returns; a program started afterwards cannot create a window unseen.
        XSync(display_, False);
    }

    // Empties the queue without blocking. Xlib may already have read events off the socket into
    // its own queue, where poll() cannot see them, so the main loop calls this before it sleeps as
    // well as after it wakes.
    void handlePending() {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            // Stamped as soon as the event is taken, before the property requests in report() add
            // their round trips.
            const long long t = bench::monotonicNs();
            if (event.type == CreateNotify && event.xcreatewindow.parent == root_)
                track(event.xcreatewindow.window, t);
            else if (event.type == MapNotify && tracked_.count(event.xmap.window) &&
                     event.xmap.event == event.xmap.window)
                report(event.xmap.window, t);
            else if (event.type == DestroyNotify)
                tracked_.erase(event.xdestroywindow.window);
        }
    }

  private:
    void track(Window window, long long t) {
        tracked_.insert(window);
        XSelectInput(display_, window, StructureNotifyMask);
        // A map that came before the selection took hold would be lost: look once.
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, window, &attributes) &&
            attributes.map_state != IsUnmapped)
            report(window, t);
    }

    void report(Window window, long long t) {
        XWindowAttributes attributes{};
        // The window may be gone by now; then there is nothing to describe and no line is printed.
        if (!XGetWindowAttributes(display_, window, &attributes))
            return;
        std::printf("map %lld %lu %d %d %ld %d %s\n", t, window, attributes.width,
                    attributes.height, cardinal(window, "_NET_WM_PID"),
                    attributes.override_redirect ? 1 : 0, title(window).c_str());
        std::fflush(stdout);
    }

    // Xlib hands over 32-bit property items as an array of long, even where long has 64 bits,
    // hence the cast. The result stays 0 when the property is absent, has another type or does not
    // hold exactly one item.
    long cardinal(Window window, const char* name) {
        long value = 0;
        property(window, name, XA_CARDINAL, [&](const unsigned char* data, unsigned long count) {
            if (count == 1)
                value = *reinterpret_cast<const long*>(data);
        });
        return value;
    }

    std::string title(Window window) {
        std::string text = "-";
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        property(window, "_NET_WM_NAME", utf8,
                 [&](const unsigned char* data, unsigned long count) { text = hex(data, count); });
        // Reached when the UTF-8 name is missing, of another type or empty, since hex() also gives
        // "-" for no bytes.
        if (text == "-")
            property(
                window, "WM_NAME", XA_STRING,
                [&](const unsigned char* data, unsigned long count) { text = hex(data, count); });
        return text;
    }

    // Calls use only when the property exists with the type asked for; otherwise the caller's
    // default stands. The length 1024 counts 32-bit units, so at most 4096 bytes of a title are
    // read. The data is freed right after use returns, so use must copy what it wants to keep.
    template <typename Use> void property(Window window, const char* name, Atom type, Use use) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1024, False,
                               type, &actual, &format, &count, &after, &data) == Success &&
            data && actual == type)
            use(data, count);
        if (data)
            XFree(data);
    }

    Display* display_;
    Window root_;
    std::set<Window> tracked_;
};

// An exit with code 3 gives 3; an end by SIGKILL gives -9.
int statusOf(int waitStatus) {
    return WIFSIGNALED(waitStatus) ? -WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
}

// SIGTERM, a grace period, then SIGKILL.
int terminate(pid_t pid, int pidfd) {
    kill(pid, SIGTERM);
    pollfd fd{pidfd, POLLIN, 0};
    // A pidfd becomes readable when its process ends, so a result of 0 means the five seconds ran
    // out with the program still alive.
    if (poll(&fd, 1, 5000) == 0)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return statusOf(status);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: launch_watch [--cwd DIR] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    bench::XConnection connection;
    if (!connection) {
        std::fprintf(stderr, "launch_watch: cannot open the display\n");
        return 1;
    }
    // Windows can vanish between the event and the look at them.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // Must exist before the fork, or the program's first window could be created before anyone
    // listens.
    MapWatcher watcher(connection.get());

    const long long start = bench::monotonicNs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("launch_watch: fork");
        return 1;
    }
    if (pid == 0) {
        // Closes only the child's copy of the socket. XCloseDisplay here would talk to the server
        // over the connection the parent is still using.
        close(ConnectionNumber(connection.get()));
        dup2(STDERR_FILENO, STDOUT_FILENO);
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) {
            std::perror("launch_watch: chdir");
            _exit(127);
        }
        execvp(options.argv[0], options.argv.data());
        std::perror("launch_watch: exec");
        // _exit skips destructors and stdio flushing, which in the forked child would act on the
        // parent's display connection and on copies of its buffers.
        _exit(127);
    }
    std::printf("spawn %lld %d\n", start, pid);
    std::fflush(stdout);

    // Lets one poll() wait for the program's end beside X and stdin. The pid cannot have passed to
    // another process, even if the program has already ended, because it has not been waited for
    // yet.
    const FileDescriptor pidfd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    if (pidfd.get() < 0) {
        std::perror("launch_watch: pidfd_open");
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return 1;
    }
    int status = 0;
    for (;;) {
        watcher.handlePending();
        pollfd fds[3] = {{ConnectionNumber(connection.get()), POLLIN, 0},
                         {STDIN_FILENO, POLLIN, 0},
                         {pidfd.get(), POLLIN, 0}};
        // An interrupted poll leaves nothing to read in fds, so the loop starts over.
        if (poll(fds, 3, -1) < 0)
            continue;
        // Handled before the exit, so maps that arrive together with the program's end are printed
        // ahead of the "exit" line.
        if (fds[0].revents & POLLIN)
            watcher.handlePending();
        if (fds[2].revents & POLLIN) {
            int waitStatus = 0;
            waitpid(pid, &waitStatus, 0);
            status = statusOf(waitStatus);
            break;
        }
        // A pipe closed at the far end may raise POLLHUP without POLLIN; read() then returns 0,
        // which counts as a request to stop.
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char line[64];
            const ssize_t got = read(STDIN_FILENO, line, sizeof line);
            if (got <= 0 || std::strncmp(line, "quit", 4) == 0) {
                status = terminate(pid, pidfd.get());
                break;
            }
        }
    }
    std::printf("exit %d\n", status);
    std::fflush(stdout);
    return 0;
}
