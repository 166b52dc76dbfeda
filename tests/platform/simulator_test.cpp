// Which X11 windows count as top-level windows of a process, on a real display.

#include "platform/simulator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <string>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on

#include "support/standin.h"

namespace vmfm::test {
namespace {

// Windows made by the test itself on its own connection.
class OwnWindows : public ::testing::Test {
protected:
    void SetUp() override {
        VMFM_NEEDS_DISPLAY();
        // The connection may fail for a moment, so it is tried again up to 40 times, 50 ms apart:
        // about two seconds before the ASSERT gives up.
        display = XOpenDisplay(nullptr);
        for (int attempt = 0; !display && attempt < 40; ++attempt) {
            QTest::qWait(50);
            display = XOpenDisplay(nullptr);
        }
        ASSERT_NE(display, nullptr);
        // The process id keeps the windows of two test runs on the same display apart.
        className = "vmfm-test-" + std::to_string(getpid());
    }
    void TearDown() override {
        // display is still null when SetUp ended early. Closing the connection also destroys the
        // windows made on it, so no test has to do that.
        if (display) XCloseDisplay(display);
    }

    // The defaults describe a window that counts; a test switches off the property it is about.
    // With a pid of 0 no _NET_WM_PID is written.
    struct Shape {
        bool map = true;
        bool overrideRedirect = false;
        bool deleteProtocol = true;
        bool withClass = true;
        long pid = 0;
    };
    Window make(Window parent, const Shape& shape) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = shape.overrideRedirect ? True : False;
        const Window w = XCreateWindow(display, parent, 0, 0, 50, 50, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect, &attributes);
        if (shape.withClass) {
            std::string name = className, cls = className;
            XClassHint hint{name.data(), cls.data()};
            XSetClassHint(display, w, &hint);
        }
        if (shape.deleteProtocol) {
            Atom del = XInternAtom(display, "WM_DELETE_WINDOW", False);
            XSetWMProtocols(display, w, &del, 1);
        }
        // With format 32 Xlib reads the data as an array of long, even where long has 64 bits,
        // which is why Shape::pid is a long.
        if (shape.pid)
            XChangeProperty(display, w, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&shape.pid), 1);
        if (shape.map) XMapWindow(display, w);
        // Makes the server handle the requests before make returns; otherwise the simulator could
        // look for a window that is still waiting in the output buffer.
        XSync(display, False);
        return w;
    }
    Window root() const { return DefaultRootWindow(display); }

    Display* display = nullptr;
    std::string className;
};

TEST_F(OwnWindows, OnlyViewableClosableManagedWindowsCount) {
    X11Simulator simulator;
    Shape unmapped;
    unmapped.map = false;
    unmapped.pid = 101;
    make(root(), unmapped);
    Shape overrideRedirect;
    overrideRedirect.overrideRedirect = true;
    overrideRedirect.pid = 102;
    make(root(), overrideRedirect);
    Shape noDelete;
    noDelete.deleteProtocol = false;
    noDelete.pid = 103;
    make(root(), noDelete);
    // Each of the three windows carries the class but misses one condition, so 0, no match, needs
    // all three checks.
    EXPECT_EQ(simulator.findWindow(className), 0u);

    Shape good;
    good.pid = 104;
    const Window w = make(root(), good);
    QTest::qWait(150);  // past the list's short memory
    EXPECT_EQ(simulator.findWindow(className), w);
    std::string upper = className;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(simulator.findWindow(upper), w);  // any letter case
    EXPECT_EQ(simulator.windowProcessId(static_cast<SimWindow>(w)), 104);
}

TEST_F(OwnWindows, AClientInsideAFrameIsFoundOneLevelBelowAndTheStackRunsTopDown) {
    X11Simulator simulator;
    Shape frameShape;
    // Without class and delete protocol the frame itself cannot match, so the search has to look
    // at its child.
    frameShape.withClass = false;
    frameShape.deleteProtocol = false;
    const Window frame = make(root(), frameShape);
    Shape client;
    client.pid = 201;
    const Window inner = make(frame, client);
    Shape top;
    top.pid = 202;
    const Window above = make(root(), top);  // mapped later: on top

    EXPECT_EQ(simulator.findWindow(className), above);
    // Other tests' windows may lie between the two; none of them is of this class.
    SimWindow next = simulator.nextWindow(static_cast<SimWindow>(above));
    // The step limit ends the walk even if nextWindow never came to 0.
    for (int k = 0; k < 50 && next != 0 && next != inner; ++k) next = simulator.nextWindow(next);
    EXPECT_EQ(next, inner);
    EXPECT_EQ(simulator.windowProcessId(static_cast<SimWindow>(inner)), 201);
    EXPECT_EQ(simulator.nextWindow(0), 0u);
}

}  // namespace
}  // namespace vmfm::test
