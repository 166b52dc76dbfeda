#pragma once
// The process and window services through which the series starts the simulator, finds its
// main window and asks it to close. The program's own implementation starts a Windows
// executable through wine and works on X11 top-level windows; tests can hand in a fake.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vmfm {

// A top-level window; 0 stands for no window.
using SimWindow = std::uint32_t;

class Simulator {
public:
    virtual ~Simulator() = default;

    // Starts program without arguments, with workingFolder as its current folder. The new
    // process's id, 0 when it could not be started.
    virtual std::int32_t createProcess(const std::string& program, const std::string& workingFolder) = 0;
    // The window that has the input focus, 0 when none of the candidate windows has it.
    virtual SimWindow activeWindow() = 0;
    // The topmost window whose class name is className (any letter case), 0 when none.
    virtual SimWindow findWindow(const std::string& className) = 0;
    // The topmost window of that class that process pid owns, 0 when none. This default
    // serves a window list that holds at most one window per class.
    virtual SimWindow findWindowOf(const std::string& className, std::int32_t pid) {
        const SimWindow w = findWindow(className);
        return w != 0 && pid != 0 && windowProcessId(w) == pid ? w : 0;
    }
    // The id of the process that owns the window; 0 when it is not known.
    virtual std::int32_t windowProcessId(SimWindow window) = 0;
    // The next window below in z-order; 0 at the end of the list and for window 0.
    virtual SimWindow nextWindow(SimWindow window) = 0;
    // Asks the window to close; does not wait for it (the caller waits, with its own clock,
    // for the process to end).
    virtual void closeWindow(SimWindow window) = 0;
    // Why no window can be found at all (no X display), empty when windows can be found.
    virtual std::string unavailableReason() = 0;
    // True while the process was started here and has not ended: only then can no other
    // process have its id.
    virtual bool isOwnProcess(std::int32_t pid) = 0;
    // True when the last createProcess failed because its program is a Windows program and
    // wine could not be started.
    virtual bool wineMissing() { return false; }
    // Ends a process started here that is still running, by its id, without waiting; false
    // when it is not one.
    virtual bool endProcess(std::int32_t pid) = 0;
};

// The Linux implementation: processes through posix_spawn, windows through X11.
// A top-level window is a candidate when it is viewable, not override-redirect and offers
// WM_DELETE_WINDOW; its class is its WM_CLASS, its process its _NET_WM_PID.
class X11Simulator : public Simulator {
public:
    X11Simulator();
    ~X11Simulator() override;
    X11Simulator(const X11Simulator&) = delete;
    X11Simulator& operator=(const X11Simulator&) = delete;

    std::int32_t createProcess(const std::string& program, const std::string& workingFolder) override;
    SimWindow activeWindow() override;
    SimWindow findWindow(const std::string& className) override;
    SimWindow findWindowOf(const std::string& className, std::int32_t pid) override;
    std::int32_t windowProcessId(SimWindow window) override;
    SimWindow nextWindow(SimWindow window) override;
    void closeWindow(SimWindow window) override;
    std::string unavailableReason() override;
    bool isOwnProcess(std::int32_t pid) override;
    bool wineMissing() override;
    bool endProcess(std::int32_t pid) override;

    // The processes started here that have not been seen to end.
    std::vector<std::int32_t> runningChildren();
    // True once the process has ended (reaping it when it was started here).
    bool processEnded(std::int32_t pid);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vmfm
