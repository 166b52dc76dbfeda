// A stand-in for the simulator, for tests: it reads the exchange pool of its working folder,
// shows a top-level window of a known class, and on a close request advances the pool,
// writes it back and ends. Its settings file in the working folder can make it open its
// window late or never (or only once a file of a given name is there), read its pool late,
// skip writing, leave the pool extinct, ignore close requests, save late after a close request
// (or only once a named file is there), or pretend to have run a given number of seconds.
// It ends by itself after a while, so that a test that never closes it leaves nothing running.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/select.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "model/poolfile.h"
#include "poolstep.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace vmfm::standin;

void logLine(const std::string& text) {
    std::ofstream log(kLogFile, std::ios::app);
    log << text << '\n';
}

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

void setPid(Display* d, Window w) {
    const long pid = static_cast<long>(getpid());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

void setClass(Display* d, Window w, const std::string& name) {
    std::string resName = name, resClass = name;
    XClassHint hint{resName.data(), resClass.data()};
    XSetClassHint(d, w, &hint);
}

// Waits for X events up to `seconds`; true when one is pending.
bool waitForEvent(Display* d, double seconds) {
    if (XPending(d)) return true;
    const int fd = ConnectionNumber(d);
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval tv{};
    tv.tv_sec = static_cast<long>(seconds);
    tv.tv_usec = static_cast<long>((seconds - std::floor(seconds)) * 1e6);
    select(fd + 1, &set, nullptr, nullptr, &tv);
    return XPending(d) > 0;
}

}  // namespace

int main() {
    const auto started = Clock::now();
    const Settings settings = ReadSettings(kSettingsFile);
    const std::string className = settings.text("class", "velmorra4.exe");
    const long openDelayMs = settings.number("open_delay_ms", 0);
    const bool neverOpen = settings.number("never_open", 0) != 0;
    const std::string openWhen = settings.text("open_when_file", "");
    const bool noWrite = settings.number("no_write", 0) != 0;
    const bool extinct = settings.number("extinct", 0) != 0;
    const long runSeconds = settings.number("run_seconds", -1);
    long ignoreCloses = settings.number("ignore_close", 0);
    const double lifetime = static_cast<double>(settings.number("lifetime_seconds", 60));
    const long readDelayMs = settings.number("read_delay_ms", 0);
    const long saveDelayMs = settings.number("save_delay_ms", 0);
    const std::string saveWhen = settings.text("save_when_file", "");

    logLine("start " + std::to_string(getpid()));
    if (readDelayMs > 0) usleep(static_cast<useconds_t>(readDelayMs) * 1000);

    vmfm::PoolRecord pool;
    bool havePool = false;
    {
        std::ifstream in(kExchangeFile, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        havePool = in.good() || in.eof();
        havePool = havePool && vmfm::DecodePool(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                bytes.size(), pool, 4, 5) == vmfm::PoolDecode::Ok;
    }
    logLine(havePool ? "read " + std::to_string(pool.nekCount) : "read failed");

    // A server that is resetting refuses connections for a moment.
    Display* d = XOpenDisplay(nullptr);
    for (int attempt = 0; !d && attempt < 40; ++attempt) {
        usleep(50000);
        d = XOpenDisplay(nullptr);
    }
    if (!d) {
        logLine("no display");
        return 2;
    }
    const Window root = DefaultRootWindow(d);
    const Atom wmProtocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom wmDelete = XInternAtom(d, "WM_DELETE_WINDOW", False);

    // Like the real one under wine, the process also owns an unmapped 1x1 helper window.
    const Window helper = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    setPid(d, helper);
    setClass(d, helper, className);
    XStoreName(d, helper, "Default IME");
    XSetWMProtocols(d, helper, &wmDelete, 1);
    XFlush(d);

    Window main = 0;
    while (secondsSince(started) < lifetime) {
        if (!main && !neverOpen && secondsSince(started) * 1000.0 >= static_cast<double>(openDelayMs) &&
            (openWhen.empty() || access(openWhen.c_str(), F_OK) == 0)) {
            main = XCreateSimpleWindow(d, root, 40, 40, 320, 200, 1, BlackPixel(d, DefaultScreen(d)),
                                       WhitePixel(d, DefaultScreen(d)));
            setPid(d, main);
            setClass(d, main, className);
            XStoreName(d, main, "Velmorra");
            XSetWMProtocols(d, main, &wmDelete, 1);
            XMapWindow(d, main);
            XFlush(d);
            logLine("open");
        }
        if (!waitForEvent(d, 0.02)) continue;
        XEvent event;
        XNextEvent(d, &event);
        if (event.type != ClientMessage || event.xclient.message_type != wmProtocols ||
            static_cast<Atom>(event.xclient.data.l[0]) != wmDelete || event.xclient.window != main)
            continue;
        if (ignoreCloses > 0) {
            --ignoreCloses;
            logLine("close ignored");
            continue;
        }
        logLine("close");
        // Busy saving: no events are handled meanwhile.
        if (saveDelayMs > 0) usleep(static_cast<useconds_t>(saveDelayMs) * 1000);
        while (!saveWhen.empty() && access(saveWhen.c_str(), F_OK) != 0) {
            if (secondsSince(started) >= lifetime) {
                logLine("lifetime over");
                XCloseDisplay(d);
                return 3;
            }
            usleep(20000);
        }
        if (havePool && !noWrite) {
            const int seconds = runSeconds >= 0 ? static_cast<int>(runSeconds)
                                                : static_cast<int>(std::lround(secondsSince(started)));
            vmfm::standin::AdvancePool(pool, seconds, extinct);
            std::ofstream out(kExchangeFile, std::ios::binary | std::ios::trunc);
            const std::string bytes = vmfm::EncodePool(pool);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.close();
            logLine(out ? "write " + std::to_string(pool.nekCount) : "write failed");
        }
        XDestroyWindow(d, main);
        XDestroyWindow(d, helper);
        XCloseDisplay(d);
        return 0;
    }
    logLine("lifetime over");
    XCloseDisplay(d);
    return 3;
}
