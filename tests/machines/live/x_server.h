// A private X server (Xvfb) for tests of the real window, reached through Xlib: its windows by
// title, screenshots of its root window, keys sent to a window, a window closed as a window
// manager asks it (the WM_DELETE_WINDOW message) or destroyed outright, and the server frozen or
// killed.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace live_test {

inline bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row by row
    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// One connection for one errand: no connection outlives it, so that a server killed or frozen
// by a test never stalls or ends the test itself. Errors (a window gone meanwhile) are ignored.
class XConnection {
  public:
    explicit XConnection(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~XConnection() {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    Display* display() const { return display_; }
    ::Window root() const { return DefaultRootWindow(display_); }

  private:
    Display* display_;
};

// The first window under `parent` (depth first) whose name is `title`.
inline std::optional<::Window> windowNamed(Display* display, ::Window parent,
                                           const std::string& title) {
    ::Window rootReturn = 0, parentReturn = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &rootReturn, &parentReturn, &children, &count) == 0)
        return std::nullopt;
    const std::unique_ptr<::Window, int (*)(void*)> owned(children, XFree);
    for (unsigned int i = 0; i < count; ++i) {
        char* name = nullptr;
        const bool match = XFetchName(display, children[i], &name) != 0 && title == name;
        XFree(name);
        if (match)
            return children[i];
        if (const std::optional<::Window> found = windowNamed(display, children[i], title))
            return found;
    }
    return std::nullopt;
}

class XServer {
  public:
    static bool available() { return onPath("Xvfb"); }

    // A screen of 1024 x 768 pixels of `depth` bits.
    explicit XServer(int depth = 24) {
        int numberPipe[2];
        if (::pipe(numberPipe) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(numberPipe[0]);
            const std::string fd = std::to_string(numberPipe[1]);
            const std::string screen = "1024x768x" + std::to_string(depth);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                     "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(numberPipe[1]);
        std::string number;
        char c = 0;
        while (::read(numberPipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(numberPipe[0]);
        if (!number.empty())
            display_ = std::stoi(number);
    }
    ~XServer() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return display_ >= 0; }
    std::string name() const { return ":" + std::to_string(display_); }

    // The first window whose title is exactly `title`, waiting up to `patience` for it.
    std::optional<::Window> findWindow(const std::string& title,
                                       std::chrono::milliseconds patience) const {
        const auto until = std::chrono::steady_clock::now() + patience;
        do {
            const XConnection x(name());
            if (x.display() != nullptr) {
                if (const std::optional<::Window> found = windowNamed(x.display(), x.root(), title))
                    return found;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < until);
        return std::nullopt;
    }

    Image screenshot() const {
        const XConnection x(name());
        Image image;
        if (x.display() == nullptr)
            return image;
        XWindowAttributes root{};
        XGetWindowAttributes(x.display(), x.root(), &root);
        XImage* shot = XGetImage(x.display(), x.root(), 0, 0, static_cast<unsigned>(root.width),
                                 static_cast<unsigned>(root.height), AllPlanes, ZPixmap);
        if (shot == nullptr)
            return image;
        const auto channel = [](unsigned long value, unsigned long mask) {
            return static_cast<int>((value & mask) / (mask & (~mask + 1)));
        };
        image.width = root.width;
        image.height = root.height;
        for (int y = 0; y < root.height; ++y) {
            for (int x0 = 0; x0 < root.width; ++x0) {
                const unsigned long value = XGetPixel(shot, x0, y);
                image.pixels.push_back({channel(value, shot->red_mask),
                                        channel(value, shot->green_mask),
                                        channel(value, shot->blue_mask)});
            }
        }
        XDestroyImage(shot);
        return image;
    }

    // Asks the window's client to close it, as a window manager does; true once sent.
    bool closeWindow(::Window window) const {
        const XConnection x(name());
        if (x.display() == nullptr)
            return false;
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = XInternAtom(x.display(), "WM_PROTOCOLS", False);
        message.xclient.format = 32;
        message.xclient.data.l[0] =
            static_cast<long>(XInternAtom(x.display(), "WM_DELETE_WINDOW", False));
        message.xclient.data.l[1] = CurrentTime;
        const bool sent = XSendEvent(x.display(), window, False, NoEventMask, &message) != 0;
        XSync(x.display(), False);
        return sent;
    }

    // Destroys the window from outside, as a window killer does; true once done.
    bool destroyWindow(::Window window) const {
        const XConnection x(name());
        if (x.display() == nullptr)
            return false;
        XDestroyWindow(x.display(), window);
        XSync(x.display(), False);
        return true;
    }

    // Presses and releases Alt+Enter in the window, as events sent to it (no focus needed).
    void pressAltEnter(::Window window) const {
        const XConnection x(name());
        if (x.display() == nullptr)
            return;
        const auto send = [&](KeySym key, int type, unsigned int state) {
            XKeyEvent event{};
            event.type = type;
            event.display = x.display();
            event.window = window;
            event.root = x.root();
            event.same_screen = True;
            // Distinct times: a release and a press at the same time count as the key repeating.
            event.time = static_cast<Time>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count()) +
                         static_cast<Time>(type);
            event.state = state;
            event.keycode = XKeysymToKeycode(x.display(), key);
            XSendEvent(x.display(), window, True, KeyPressMask | KeyReleaseMask,
                       reinterpret_cast<XEvent*>(&event));
        };
        send(XK_Alt_L, KeyPress, 0);
        send(XK_Return, KeyPress, Mod1Mask);
        send(XK_Return, KeyRelease, Mod1Mask);
        send(XK_Alt_L, KeyRelease, Mod1Mask);
        XSync(x.display(), False);
    }

    // Stops the server (its clients' requests go unanswered) and lets it go on again.
    void freeze() const { ::kill(pid_, SIGSTOP); }
    void thaw() const { ::kill(pid_, SIGCONT); }

    // Ends the server at once: its clients lose their connection. What it would have removed
    // on a normal exit (its lock file and socket) is removed here.
    void kill() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        ::unlink(("/tmp/.X" + std::to_string(display_) + "-lock").c_str());
        ::unlink(("/tmp/.X11-unix/X" + std::to_string(display_)).c_str());
    }

  private:
    pid_t pid_ = -1;
    int display_ = -1;
};

}  // namespace live_test
