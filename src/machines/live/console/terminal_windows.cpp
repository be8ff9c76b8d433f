// The Windows console behind Terminal. In one-key mode the console hands over each key as it is
// pressed, unechoed, and Ctrl-C as a key (no processed input), so the dialog sees it as Break;
// keys come from ReadConsoleInputW with the PC's scan codes for cursor and function keys.
// Standard input that is a pipe or a file is read byte by byte as keys.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "machines/live/console/terminal.h"
#include "machines/live/console/terminal_keys.h"
#include "machines/live/console/terminal_system.h"
#include "machines/live/ending/quit_event_windows.h"
#include "machines/live/ending/quit_signal.h"
#include "machines/live/own_thread_windows.h"

namespace platform::live {
namespace {

std::atomic<DWORD> savedMode{0};
std::atomic<bool> oneKeyModeOn{false};

HANDLE input() {
    return GetStdHandle(STD_INPUT_HANDLE);
}

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
}

// Keys that are only held with others, and produce nothing by themselves.
bool isModifier(WORD key) {
    switch (key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_LWIN:
        case VK_RWIN:
        case VK_APPS:
            return true;
        default:
            return false;
    }
}

// The bytes the PC hands out for one pressed key: its character in the console's code page, or
// for a key without one (cursor, function keys) a zero byte and the scan code.
std::string keyBytes(const KEY_EVENT_RECORD& key) {
    if (!key.bKeyDown || isModifier(key.wVirtualKeyCode))
        return {};
    const wchar_t character = key.uChar.UnicodeChar;
    if (character == 0)
        return {'\0', static_cast<char>(key.wVirtualScanCode)};
    char bytes[8] = {};
    const int n = WideCharToMultiByte(GetConsoleCP(), 0, &character, 1, bytes, sizeof bytes,
                                      nullptr, nullptr);
    return std::string(bytes, static_cast<std::size_t>(n > 0 ? n : 0));
}

// Standard input that is no console (a pipe, a file, the null device) is read on a thread of
// its own, one byte at a time and only when one is asked for, so that the wait for a byte can end
// with a quit: a read from a pipe cannot be given up otherwise (wine has no PeekNamedPipe for
// them). Its events order the byte's hand-over. Should its thread not start, the input is
// taken as ended.
class InputReader {
  public:
    InputReader()
        : wanted_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
          read_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
          running_(runOnOwnThread([this] { run(); })) {}

    static constexpr int kEnd = -1;
    static constexpr int kQuit = -2;

    // The next byte, the input's end (kEnd), or a quit (kQuit), whichever comes first. After a
    // quit the byte asked for is still handed over by a later call.
    int next() {
        if (!running_)
            return kEnd;
        if (!asked_) {
            asked_ = true;
            SetEvent(wanted_);
        }
        const HANDLE waits[2] = {read_, quitEvent()};
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0)
            return kQuit;
        asked_ = false;
        return got_ ? byte_ : kEnd;
    }

  private:
    void run() {
        for (;;) {
            WaitForSingleObject(wanted_, INFINITE);
            DWORD n = 0;
            got_ = ReadFile(input(), &byte_, 1, &n, nullptr) != 0 && n == 1;
            SetEvent(read_);
            if (!got_)
                return;
        }
    }

    HANDLE wanted_;
    HANDLE read_;
    bool running_;
    bool asked_ = false;  // a byte was asked for and not yet handed over
    bool got_ = false;
    std::uint8_t byte_ = 0;
};

// How long an emergency end lets each stream take its last words.
constexpr DWORD kAtOnceWait_ms = 100;

void writeAll(HANDLE out, std::string_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        if (WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) == 0 ||
            written == 0)
            return;
        text.remove_prefix(written);
    }
}

// A write to a pipe nobody reads, or to a console whose window is selecting text, waits until
// it is taken and cannot be given up: the write runs on a thread of its own, with a copy of the
// text, and the caller waits for it at most `wait_ms`; once a quit is requested, only as long as
// an emergency end would. Should the thread not start, the text is dropped, as by a stream that
// takes nothing.
void writeOnItsOwnThread(bool toError, std::string_view text, DWORD wait_ms) {
    struct Write {
        Write(HANDLE target, std::string_view bytes)
            : out(target), text(bytes), done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
        ~Write() { CloseHandle(done); }
        Write(const Write&) = delete;  // one owner of the event
        Write& operator=(const Write&) = delete;
        HANDLE out;
        std::string text;
        HANDLE done;
    };
    const auto write =
        std::make_shared<Write>(GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE), text);
    if (!runOnOwnThread([write] {
            writeAll(write->out, write->text);
            SetEvent(write->done);
        }))
        return;
    const HANDLE quit = quitEvent();
    if (wait_ms != INFINITE || quit == nullptr) {
        WaitForSingleObject(write->done, wait_ms);
        return;
    }
    const HANDLE waits[2] = {write->done, quit};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0)
        WaitForSingleObject(write->done, kAtOnceWait_ms);  // after a quit: what it takes at once
}

}  // namespace

void enterOneKeyMode() {
    DWORD mode = 0;
    if (oneKeyModeOn.load() || GetConsoleMode(input(), &mode) == 0)
        return;
    savedMode.store(mode);
    oneKeyModeOn.store(true);
    SetConsoleMode(input(), mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                       ENABLE_PROCESSED_INPUT));
}

void writeStandard(bool toError, std::string_view text) {
    writeOnItsOwnThread(toError, text, INFINITE);
}

void writeStandardAtOnce(bool toError, std::string_view text) {
    writeOnItsOwnThread(toError, text, kAtOnceWait_ms);
}

void restoreTerminalSettings() {
    // Keys typed ahead during the dialog were meant for it, not for whatever reads the console
    // next: they are discarded with the mode's return.
    if (oneKeyModeOn.exchange(false)) {
        FlushConsoleInputBuffer(input());
        SetConsoleMode(input(), savedMode.load());
    }
}

void leaveOneKeyModeForTheShow() {
    restoreTerminalSettings();
}

Terminal::Terminal()
    : inputIsTerminal_(isConsole(input())),
      outputIsTerminal_(isConsole(GetStdHandle(STD_OUTPUT_HANDLE))) {
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(restoreTerminalSettings); });
}

// As the mode switch clears the screen: the console's whole buffer blank, the cursor home.
void Terminal::clear() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!outputIsTerminal_ || GetConsoleScreenBufferInfo(out, &info) == 0)
        return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterW(out, L' ', cells, {0, 0}, &done);
    FillConsoleOutputAttribute(out, info.wAttributes, cells, {0, 0}, &done);
    SetConsoleCursorPosition(out, {0, 0});
}

// The console's next key, or one byte of a pipe or a file; `timeout_ms` is not used (the reads
// of escape sequences are the POSIX terminal's).
Terminal::ReadResult Terminal::readByte(int) {
    const HANDLE in = input();
    const HANDLE waits[2] = {in, quitEvent()};
    while (inputIsTerminal_) {
        const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0 + 1)
            return {.what = Read::Quit};
        if (woken != WAIT_OBJECT_0)
            return {.what = Read::End};
        INPUT_RECORD record{};
        DWORD n = 0;
        if (ReadConsoleInputW(in, &record, 1, &n) == 0)
            return {.what = Read::End};
        if (n == 0 || record.EventType != KEY_EVENT)
            continue;
        const std::string bytes = keyBytes(record.Event.KeyEvent);
        for (WORD repeat = 0; repeat < std::max<WORD>(1, record.Event.KeyEvent.wRepeatCount);
             ++repeat)
            pending_.insert(pending_.end(), bytes.begin(), bytes.end());
        if (!pending_.empty()) {
            const std::uint8_t byte = pending_.front();
            pending_.pop_front();
            return {.what = Read::Byte, .byte = byte};
        }
    }
    static InputReader reader;  // once per process: its thread keeps it
    const int next = reader.next();
    if (next == InputReader::kQuit)
        return {.what = Read::Quit};
    if (next == InputReader::kEnd)
        return {.what = Read::End};
    return {.what = Read::Byte, .byte = static_cast<std::uint8_t>(next)};
}

// A console sends no escape sequences: ESC is the key itself.
void Terminal::readEscapeSequence() {
    pending_.push_front(kEscape);
}

}  // namespace platform::live
