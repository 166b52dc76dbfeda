/*
 * Starts programs, directly or through wine, keeps track of them as child processes, and finds,
 * orders and closes windows over X11. Window queries open the display on demand and search a list
 * of closable top-level windows that is reused for a tenth of a second; starting a program or
 * closing a window drops it. X errors are trapped around the requests, so a window that vanishes
 * gives a zero or empty result. Questions about processes reap ended children first, so a pid
 * still in the children list cannot have passed to a stranger.
 */
#include "platform/simulator.h"

// Qt before X11: the X headers define macros (None, Bool, Status) that Qt's headers use.
#include <QCoreApplication>
#include <QTimer>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace vmfm {

namespace {

using SteadyClock = std::chrono::steady_clock;

// X errors (a window that vanished between two requests) are expected here; the default
// handler would end the program.
int trappedErrors = 0;
// Xlib ignores the return value; counting is all that is needed for ErrorTrap::failed().
int countError(Display*, XErrorEvent*) {
    ++trappedErrors;
    return 0;
}

// Counts X errors while it lives. Requests are buffered and their errors arrive late, so the XSync
// at both ends makes each error reach the handler that was in force when its request was made. The
// counter is shared and every new trap sets it to zero, so a trap opened inside another wipes the
// outer count: call candidates() or listed(), which open their own, before opening one.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);
        trappedErrors = 0;
        previous_ = XSetErrorHandler(countError);
    }
    ~ErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // The round trip to the server brings in the errors of requests just sent; without it the
    // count could still be zero.
    bool failed() {
        XSync(display_, False);
        return trappedErrors > 0;
    }

private:
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

// Windows executables begin with the bytes M and Z. A file that cannot be read or is shorter than
// two bytes counts as not being one.
bool startsWithMZ(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[2] = {};
    return in.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

// A null text, as a class hint may hold, matches nothing, not even the empty string.
bool sameTextIgnoringCase(const char* a, const std::string& b) {
    if (!a) return false;
    const std::size_t n = std::strlen(a);
    if (n != b.size()) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

struct X11Simulator::Impl {
    Display* display = nullptr;
    // True once opening has been tried, whether or not it worked; until then lastAttempt means
    // nothing.
    bool opened = false;
    SteadyClock::time_point lastAttempt{};
    // Why the last attempt to open the display failed; empty before the first attempt and after a
    // successful one.
    std::string reason;
    Atom netClientListStacking = 0, netActiveWindow = 0, netWmPid = 0, wmProtocols = 0, wmDeleteWindow = 0;

    // The candidate windows, topmost first, as last listed; kept only briefly, since X
    // reuses window ids and windows come and go.
    std::vector<Window> stack;
    SteadyClock::time_point stackTime{};
    bool stackValid = false;

    // Processes started here and not yet reaped. An entry leaves only through reap().
    std::vector<pid_t> children;
    // Speaks of the latest createProcess alone: cleared at its start, set when spawning through
    // wine fails.
    bool wineMissing = false;
    // Looks for ended children now and then while any are left, so that one that ends by
    // itself, long after anyone asked about it, does not stay a zombie.
    std::unique_ptr<QTimer> reaper;

    ~Impl() {
        if (display) XCloseDisplay(display);
    }

    // The timer needs Qt's event loop, so without an application object children are reaped only
    // when the next process call comes. It stops itself once no children are left, and the next
    // start sets it going again.
    void reapLater() {
        if (!QCoreApplication::instance()) return;
        if (!reaper) {
            reaper = std::make_unique<QTimer>();
            reaper->setInterval(1000);
            QObject::connect(reaper.get(), &QTimer::timeout, [this] {
                reap();
                if (children.empty()) reaper->stop();
            });
        }
        if (!reaper->isActive()) reaper->start();
    }

    Display* open() {
        // A display that could not be opened is tried again, at most once a second: a server
        // that was starting or resetting may take the connection a moment later.
        if (display) return display;
        if (opened && SteadyClock::now() - lastAttempt < std::chrono::seconds(1)) return nullptr;
        opened = true;
        lastAttempt = SteadyClock::now();
        // Read for the message only; XOpenDisplay(nullptr) looks at DISPLAY by itself.
        const char* name = std::getenv("DISPLAY");
        display = XOpenDisplay(nullptr);
        if (!display) {
            reason = name && *name ? "The X display \"" + std::string(name) +
                                         "\" cannot be opened, so Velmorra's window cannot be found."
                                   : "There is no X display (DISPLAY is not set), so Velmorra's window "
                                     "cannot be found.";
            return nullptr;
        }
        reason.clear();
        netClientListStacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
        netActiveWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        netWmPid = XInternAtom(display, "_NET_WM_PID", False);
        wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
        wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        return display;
    }

    void forgetStack() { stackValid = false; }

    // Values of a 32-bit property of the given type; empty when it is missing.
    std::vector<unsigned long> longProperty(Window w, Atom property, Atom type) {
        std::vector<unsigned long> values;
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so at most 4096 values are read. A property of another
        // type leaves the result empty.
        if (XGetWindowProperty(display, w, property, 0, 4096, False, type, &actualType, &format, &count,
                               &after, &data) == Success &&
            data && actualType == type && format == 32) {
            // Xlib delivers format 32 data as an array of C longs, which are 64 bits wide on
            // 64-bit Linux, so it must not be read as 32-bit integers.
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            values.assign(longs, longs + count);
        }
        if (data) XFree(data);
        return values;
    }

    // Tells a client window, which carries a class hint, from a bare frame around one. Xlib
    // allocates both strings, and the caller has to free them.
    bool hasClass(Window w) {
        XClassHint hint{};
        if (!XGetClassHint(display, w, &hint)) return false;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        return true;
    }

    // Either half of the hint may match, the instance name or the class name, in any letter case.
    bool classIs(Window w, const std::string& className) {
        XClassHint hint{};
        if (!XGetClassHint(display, w, &hint)) return false;
        const bool match =
            sameTextIgnoringCase(hint.res_name, className) || sameTextIgnoringCase(hint.res_class, className);
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        return match;
    }

    // A candidate is visible, is not a window that bypasses the window manager, such as a menu or
    // tooltip, and accepts WM_DELETE_WINDOW, the message closeWindow sends. A window minimised by
    // unmapping it does not count.
    bool isCandidate(Window w) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, w, &attributes)) return false;
        if (attributes.map_state != IsViewable || attributes.override_redirect) return false;
        Atom* protocols = nullptr;
        int count = 0;
        bool closable = false;
        if (XGetWMProtocols(display, w, &protocols, &count)) {
            closable = std::find(protocols, protocols + count, wmDeleteWindow) != protocols + count;
            XFree(protocols);
        }
        return closable;
    }

    std::vector<Window> children_of(Window w) {
        Window root = 0, parent = 0;
        Window* kids = nullptr;
        unsigned int count = 0;
        std::vector<Window> list;
        if (XQueryTree(display, w, &root, &parent, &kids, &count) && kids) list.assign(kids, kids + count);
        if (kids) XFree(kids);
        return list;  // bottom first
    }

    // The candidate top-level windows, topmost first.
    const std::vector<Window>& candidates() {
        // An empty list is reused as well. The returned reference is to the cache itself, whose
        // contents change at the next refresh, so it should not be held across another call that
        // may refresh it.
        if (stackValid && SteadyClock::now() - stackTime < std::chrono::milliseconds(100)) return stack;
        stack.clear();
        ErrorTrap trap(display);
        const Window root = DefaultRootWindow(display);
        std::vector<Window> clients;
        const auto managed = longProperty(root, netClientListStacking, XA_WINDOW);
        if (!managed.empty()) {
            // The property runs from bottom to top, so it is read backwards: 5, 8, 3 becomes 3, 8,
            // 5 with the topmost window first.
            clients.assign(managed.rbegin(), managed.rend());
        } else {
            // Without a window manager's list: the root's children and, where a frame holds
            // the client, one level below.
            const auto top = children_of(root);
            for (auto it = top.rbegin(); it != top.rend(); ++it) {
                if (hasClass(*it)) {
                    clients.push_back(*it);
                    continue;
                }
                const auto inner = children_of(*it);
                for (auto in = inner.rbegin(); in != inner.rend(); ++in)
                    if (hasClass(*in)) clients.push_back(*in);
            }
        }
        for (Window w : clients)
            if (isCandidate(w)) stack.push_back(w);
        stackValid = true;
        stackTime = SteadyClock::now();
        return stack;
    }

    bool listed(Window w) {
        const auto& list = candidates();
        return std::find(list.begin(), list.end(), w) != list.end();
    }

    void reap() {
        for (auto it = children.begin(); it != children.end();) {
            int status = 0;
            // WNOHANG keeps this from waiting: 0 means still running, and the entry stays. ECHILD
            // means there is no such child left to wait for, so that entry goes too.
            const pid_t r = waitpid(*it, &status, WNOHANG);
            if (r == *it || (r < 0 && errno == ECHILD))
                it = children.erase(it);
            else
                ++it;
        }
    }

    // A child that is still listed after reaping is running. Any other process is probed with
    // signal 0, which delivers nothing: only ESRCH means it is gone, while EPERM means that it
    // exists under another user. Zero and negative ids are answered beforehand, as kill would take
    // them for process groups.
    bool ended(pid_t pid) {
        if (pid <= 0) return true;
        reap();
        if (std::find(children.begin(), children.end(), pid) != children.end()) return false;
        return kill(pid, 0) != 0 && errno == ESRCH;
    }

    // Gives 0 when the window states no process id or one above 2147483647, which would turn
    // negative in the cast. It sends an X request, so callers hold an ErrorTrap.
    std::int32_t pidOf(Window w) {
        const auto pid = longProperty(w, netWmPid, XA_CARDINAL);
        if (pid.empty() || pid.front() > 0x7FFFFFFFul) return 0;
        return static_cast<std::int32_t>(pid.front());
    }
};

X11Simulator::X11Simulator() : impl_(std::make_unique<Impl>()) {}

X11Simulator::~X11Simulator() {
    // Processes that are still running go on by themselves; the ended ones are reaped.
    impl_->reap();
}

// Returns the new process id, or 0 when nothing was started. A file that begins with MZ is handed
// to wine and needs no execute permission; any other file must be executable. The window list is
// dropped because the new program may soon add to it.
std::int32_t X11Simulator::createProcess(const std::string& program, const std::string& workingFolder) {
    impl_->reap();
    impl_->forgetStack();
    impl_->wineMissing = false;
    // Only a full path is started: a bare name would be looked up relative to the folder.
    if (program.empty() || program.front() != '/' || workingFolder.empty()) return 0;
    struct stat info {};
    if (stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    const bool windowsProgram = startsWithMZ(program);
    if (!windowsProgram && access(program.c_str(), X_OK) != 0) return 0;

    std::vector<std::string> args;
    if (windowsProgram) args.push_back("wine");
    args.push_back(program);
    std::vector<std::string> env;
    // For wine an inherited WINEDEBUG is left out, since the entry is added below and two with one
    // name would leave open which counts. The 10 is the length of "WINEDEBUG=".
    for (char** e = environ; e && *e; ++e)
        if (!windowsProgram || std::strncmp(*e, "WINEDEBUG=", 10) != 0) env.emplace_back(*e);
    if (windowsProgram) env.emplace_back("WINEDEBUG=-all");
    // These point into the strings of args and env, so neither vector may change until the spawn
    // call has returned.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Takes effect in the child alone; this program's own working folder stays as it is.
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with default signal handling and nothing blocked, whatever this
    // program has set up for itself.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags both signal sets would be ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    // posix_spawnp searches PATH for wine; a native program is started by its full path without a
    // search.
    const int rc = windowsProgram
                       ? posix_spawnp(&pid, "wine", &actions, &attributes, argv.data(), envp.data())
                       : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The spawn functions return the error number itself rather than setting errno.
    if (rc != 0 || pid <= 0) {
        impl_->wineMissing = windowsProgram;
        return 0;
    }
    impl_->children.push_back(pid);
    impl_->reapLater();
    return static_cast<std::int32_t>(pid);
}

// Prefers the window manager's active window and falls back to the input focus. Gives 0 when
// neither leads up to a candidate.
SimWindow X11Simulator::activeWindow() {
    Display* d = impl_->open();
    if (!d) return 0;
    Window w = 0;
    {
        // Ends with this block, before listed() below opens a trap of its own.
        ErrorTrap trap(d);
        const Window root = DefaultRootWindow(d);
        const auto active = impl_->longProperty(root, impl_->netActiveWindow, XA_WINDOW);
        if (!active.empty() && active.front() != 0) {
            w = active.front();
        } else {
            int revert = 0;
            XGetInputFocus(d, &w, &revert);
            // PointerRoot means that the focus follows the pointer; it is a constant, not a window
            // that could be queried.
            if (w == PointerRoot) w = 0;
        }
    }
    // The focus may lie on a child or a frame: climb to the top-level candidate.
    for (int depth = 0; w != 0 && depth < 64; ++depth) {
        if (impl_->listed(w)) return static_cast<SimWindow>(w);
        ErrorTrap trap(d);
        Window root = 0, parent = 0;
        Window* kids = nullptr;
        unsigned int count = 0;
        const bool ok = XQueryTree(d, w, &root, &parent, &kids, &count) != 0;
        if (kids) XFree(kids);
        // Below the root there is nothing left to climb to. Asked about the root itself, the
        // server names parent 0, which ends the loop.
        if (!ok || trap.failed() || parent == root) return 0;
        w = parent;
    }
    return 0;
}

// Returns the topmost match, as the candidates come in that order.
SimWindow X11Simulator::findWindow(const std::string& className) {
    Display* d = impl_->open();
    if (!d) return 0;
    const auto list = impl_->candidates();
    ErrorTrap trap(d);
    for (Window w : list)
        if (impl_->classIs(w, className)) return static_cast<SimWindow>(w);
    return 0;
}

SimWindow X11Simulator::findWindowOf(const std::string& className, std::int32_t pid) {
    Display* d = impl_->open();
    // A pid of 0 is refused because pidOf gives 0 for a window that states none, so it would match
    // such windows.
    if (!d || pid == 0) return 0;
    const auto list = impl_->candidates();
    ErrorTrap trap(d);
    for (Window w : list)
        if (impl_->classIs(w, className) && impl_->pidOf(w) == pid) return static_cast<SimWindow>(w);
    return 0;
}

std::int32_t X11Simulator::windowProcessId(SimWindow window) {
    Display* d = impl_->open();
    if (!d || window == 0) return 0;
    ErrorTrap trap(d);
    return impl_->pidOf(window);
}

// Gives the candidate just below this one. The last candidate, and a window that is no longer
// listed, give 0, which ends a walk down the stack.
SimWindow X11Simulator::nextWindow(SimWindow window) {
    Display* d = impl_->open();
    if (!d || window == 0) return 0;
    const auto& list = impl_->candidates();
    const auto it = std::find(list.begin(), list.end(), static_cast<Window>(window));
    if (it == list.end() || it + 1 == list.end()) return 0;
    return static_cast<SimWindow>(*(it + 1));
}

// Asks the window to close and does not wait. Its program may first put a question to the user or
// ignore the message, so the window can still exist on return.
void X11Simulator::closeWindow(SimWindow window) {
    Display* d = impl_->open();
    if (!d || window == 0) return;
    {
        ErrorTrap trap(d);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = impl_->wmProtocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(impl_->wmDeleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, window, False, NoEventMask, &event);
        XFlush(d);
    }
    impl_->forgetStack();
}

// Tries to open the display first, so the answer fits the present state; within a second of a
// failed attempt the earlier reason is given again.
std::string X11Simulator::unavailableReason() {
    impl_->open();
    return impl_->reason;
}

std::vector<std::int32_t> X11Simulator::runningChildren() {
    impl_->reap();
    return {impl_->children.begin(), impl_->children.end()};
}

// False for a process this program did not start, even while it runs, and for a child that has
// ended.
bool X11Simulator::isOwnProcess(std::int32_t pid) {
    if (pid <= 0) return false;
    impl_->reap();
    return std::find(impl_->children.begin(), impl_->children.end(), pid) != impl_->children.end();
}

bool X11Simulator::wineMissing() {
    return impl_->wineMissing;
}

bool X11Simulator::endProcess(std::int32_t pid) {
    // Only a child not yet reaped: its id cannot have passed to another process.
    if (!isOwnProcess(pid)) return false;
    ::kill(pid, SIGKILL);
    // Its windows go with the process. True means that the signal was sent, not that the process
    // has ended yet; processEnded tells that.
    impl_->forgetStack();
    return true;
}

bool X11Simulator::processEnded(std::int32_t pid) {
    return impl_->ended(pid);
}

}  // namespace vmfm
