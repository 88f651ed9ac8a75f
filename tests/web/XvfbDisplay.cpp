// Starting Xvfb for a test and reading back what it shows.
#include "tests/web/XvfbDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace korvella::testing
{

namespace
{

// The descriptor number the pipe's write end takes in the child; it has to match the "3" passed
// after -displayfd below.
constexpr int kDisplayFd = 3;

// A deleter for the X connection, so each early return from the capture and the count closes it.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

} // namespace

XvfbDisplay::XvfbDisplay()
{
    std::array<int, 2> ends {};
    // O_CLOEXEC keeps both pipe ends out of Xvfb. Only the dup2 copy on descriptor 3 reaches it,
    // because dup2 does not carry the close-on-exec flag over.
    if (::pipe2(ends.data(), O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], kDisplayFd);
    // Its own messages would hold the test's output open after the test ends.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<const char*> argv {
        "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset", nullptr};
    const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    // The parent's write end is already closed. If Xvfb dies before writing, the read gets end of
    // file and the loop stops at once instead of waiting out the deadline.
    if (rc != 0) {
        // Keeps Started() false and keeps the destructor from signalling anything.
        pid_ = -1;
        ::close(ends[0]);
        return;
    }
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (number.find('\n') == std::string::npos) {
        // The time left is worked out again on each pass, so the ten seconds cover all reads
        // together rather than each poll.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd wait {ends[0], POLLIN, 0};
        // A timeout or a poll error ends the wait with display_ still empty, so Started() stays
        // false.
        if (left <= 0 || ::poll(&wait, 1, static_cast<int>(left)) <= 0)
            break;
        char chunk[16];
        const ssize_t got = ::read(ends[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        number.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    // Xvfb is running but never reported a number. pid_ stays set, so the destructor still stops
    // it.
    if (number.find('\n') == std::string::npos)
        return;
    // Example: Xvfb writes "1\n", so display_ becomes ":1".
    display_ = ":" + number.substr(0, number.find('\n'));
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
}

XvfbDisplay::~XvfbDisplay()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

platform::RgbImage CaptureScreenArea(unsigned long window, const platform::Rect& area)
{
    platform::RgbImage image;
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return image;
    const Window root = DefaultRootWindow(display.get());
    int x = 0;
    int y = 0;
    Window child = 0;
    // The area's corner is moved from window to root coordinates. Reading from the root then takes
    // in whatever lies on top of the window.
    XTranslateCoordinates(display.get(), window, root, area.Left, area.Top, &x, &y, &child);
    XImage* shot = XGetImage(display.get(), root, x, y, static_cast<unsigned>(area.Width()),
        static_cast<unsigned>(area.Height()), AllPlanes, ZPixmap);
    if (!shot)
        return image;
    image.Width = area.Width();
    image.Height = area.Height();
    // Three bytes per pixel, stored row by row.
    image.Pixels.reserve(static_cast<std::size_t>(image.Width * image.Height * 3));
    for (int row = 0; row < image.Height; ++row)
        for (int column = 0; column < image.Width; ++column) {
            // Bits 16–23, 8–15 and 0–7 of each pixel are stored as red, green and blue.
            const unsigned long pixel = XGetPixel(shot, column, row);
            image.Pixels.push_back(static_cast<std::uint8_t>((pixel >> 16) & 0xFF));
            image.Pixels.push_back(static_cast<std::uint8_t>((pixel >> 8) & 0xFF));
            image.Pixels.push_back(static_cast<std::uint8_t>(pixel & 0xFF));
        }
    XDestroyImage(shot);
    return image;
}

int MappedTopLevelWindows()
{
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return -1;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // -1 tells a failed query apart from a screen with no mapped windows.
    if (!XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count))
        return -1;
    int mapped = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes {};
        // Only IsViewable counts. A window that is unmapped, or mapped under an unmapped parent,
        // is left out.
        if (XGetWindowAttributes(display.get(), children[i], &attributes)
            && attributes.map_state == IsViewable)
            ++mapped;
    }
    // children can be null when the root has no children.
    if (children)
        XFree(children);
    return mapped;
}

} // namespace korvella::testing
