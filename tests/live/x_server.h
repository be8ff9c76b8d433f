// A private X server (Xvfb) for tests of the real window: screenshots of its root window, and a
// window close as a window manager sends it (the WM_DELETE_WINDOW message).
#pragma once

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace live_test {

inline bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// What a command prints on its standard output.
inline std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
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

// A screenshot in X window dump format (as xwd writes it) with 24- or 32-bit true colour.
inline Image parseWindowDump(std::string_view dump) {
    const auto field = [&](int index) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(dump.data()) + 4 * index;
        return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
               std::uint32_t{bytes[2]} << 8 | bytes[3];
    };
    Image image;
    if (dump.size() < 100)
        return image;
    const std::uint32_t headerSize = field(0), width = field(4), height = field(5),
                        lsbFirst = field(7) == 0, bitsPerPixel = field(11),
                        bytesPerLine = field(12), redMask = field(14), greenMask = field(15),
                        blueMask = field(16), colours = field(19);
    const std::size_t start = headerSize + 12 * std::size_t{colours};
    const std::size_t bytesPerPixel = bitsPerPixel / 8;
    if (bytesPerPixel < 3 || dump.size() < start + std::size_t{bytesPerLine} * height)
        return image;
    const auto channel = [](std::uint32_t value, std::uint32_t mask) {
        return static_cast<int>((value & mask) / (mask & -mask));
    };
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(dump.data()) + start +
                            std::size_t{y} * bytesPerLine + x * bytesPerPixel;
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < bytesPerPixel; ++i)
                value |= std::uint32_t{p[i]} << (8 * (lsbFirst ? i : bytesPerPixel - 1 - i));
            image.pixels.push_back(
                {channel(value, redMask), channel(value, greenMask), channel(value, blueMask)});
        }
    }
    return image;
}

// The bits of the X protocol it takes to ask a window to close, as a window manager does.
class XConnection {
  public:
    explicit XConnection(int display) : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", display);
        if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return;
        // Little-endian client, protocol 11.0, no authorisation.
        send({'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        std::vector<unsigned char> head = receive(8);
        if (head.size() == 8 && head[0] == 1)
            open_ = receive(4u * (head[6] | head[7] << 8)).size() > 0;
    }
    ~XConnection() { ::close(socket_); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // Sends the window's client a WM_DELETE_WINDOW message; true once the server took it.
    bool deleteWindow(std::uint32_t window) {
        if (!open_)
            return false;
        const std::uint32_t protocols = internAtom("WM_PROTOCOLS");
        const std::uint32_t deleteWindow = internAtom("WM_DELETE_WINDOW");
        std::vector<unsigned char> request = {25, 0, 11, 0};  // SendEvent, to the window's owner
        put32(request, window);
        put32(request, 0);
        request.insert(request.end(), {33, 32, 0, 0});  // ClientMessage, 32-bit data
        put32(request, window);
        put32(request, protocols);
        put32(request, deleteWindow);
        request.resize(request.size() + 16, 0);  // time CurrentTime, the rest unused
        send(request);
        return roundTrip();
    }

  private:
    static void put32(std::vector<unsigned char>& out, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
    void send(const std::vector<unsigned char>& bytes) {
        [[maybe_unused]] const ssize_t n = ::write(socket_, bytes.data(), bytes.size());
    }
    std::vector<unsigned char> receive(std::size_t size) {
        std::vector<unsigned char> bytes(size);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(socket_, bytes.data() + done, size - done);
            if (n <= 0)
                return {};
            done += static_cast<std::size_t>(n);
        }
        return bytes;
    }
    std::uint32_t internAtom(std::string_view name) {
        std::vector<unsigned char> request = {16, 0};
        const std::size_t padded = (name.size() + 3) / 4 * 4;
        request.push_back(static_cast<unsigned char>(2 + padded / 4));
        request.push_back(0);
        request.push_back(static_cast<unsigned char>(name.size()));
        request.insert(request.end(), {0, 0, 0});
        request.insert(request.end(), name.begin(), name.end());
        request.resize(8 + padded, 0);
        send(request);
        const std::vector<unsigned char> reply = receive(32);
        if (reply.size() != 32 || reply[0] != 1)
            return 0;
        return reply[8] | reply[9] << 8 | reply[10] << 16 | std::uint32_t{reply[11]} << 24;
    }
    // GetInputFocus: its reply comes after any error the requests before it caused.
    bool roundTrip() {
        send({43, 0, 1, 0});
        const std::vector<unsigned char> reply = receive(32);
        return reply.size() == 32 && reply[0] == 1;
    }

    int socket_ = -1;
    bool open_ = false;
};

class XServer {
  public:
    // Xvfb, and the programs the tests use with it.
    static bool available() { return onPath("Xvfb") && onPath("xwd") && onPath("xdotool"); }

    XServer() {
        int numberPipe[2];
        if (::pipe(numberPipe) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(numberPipe[0]);
            const std::string fd = std::to_string(numberPipe[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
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
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return display_ >= 0; }
    std::string name() const {
        std::string display = ":";
        display += std::to_string(display_);
        return display;
    }

    // The first window whose title is exactly `title`, waiting up to `patience` for it.
    std::optional<std::uint32_t> findWindow(const std::string& title,
                                            std::chrono::milliseconds patience) const {
        const auto until = std::chrono::steady_clock::now() + patience;
        do {
            const std::string ids =
                commandOutput("DISPLAY=" + name() + " xdotool search --name '^" + title +
                              "$' 2>/dev/null </dev/null");
            if (!ids.empty())
                return static_cast<std::uint32_t>(std::stoul(ids));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < until);
        return std::nullopt;
    }

    Image screenshot() const {
        return parseWindowDump(
            commandOutput("xwd -root -silent -display " + name() + " </dev/null 2>/dev/null"));
    }

    bool closeWindow(std::uint32_t window) const {
        XConnection connection(display_);
        return connection.deleteWindow(window);
    }

  private:
    pid_t pid_ = -1;
    int display_ = -1;
};

}  // namespace live_test
