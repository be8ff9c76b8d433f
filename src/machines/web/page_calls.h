// What the machine asks of the page: the functions of page_library.js, which emscripten links
// into the program's JavaScript. web_sleep_until and web_read_key suspend the program (through
// ASYNCIFY) and hand control back to the browser until they resume it.
#pragma once

#include <cstdint>

extern "C" {

// ---- Clock and waits ----
double web_now();                   // the page's clock, performance.now(), in milliseconds
void web_sleep_until(double time);  // returns at `time` (ms on web_now's clock) or a bit later
int web_read_key();                 // a byte; -1 for Ctrl-C (break)
int web_quit_requested();           // 1 once the viewer asked the show to end
std::uint32_t
web_time_of_day();  // local time: hours << 24 | minutes << 16 | seconds << 8 | hundredths

// ---- The address's parameters, as raw bytes (percent-decoded) ----
// Copies the value of `name` into `out` (at most `capacity` bytes) and returns its full length,
// or -1 when the address does not have it.
int web_param(const char* name, char* out, int capacity);

// ---- What is shown ----
void web_console_show(const char* text, int length);  // the console's whole text
int web_graphics_mode(int on);  // 1: the picture in place of the console (0 when it cannot be)
void web_picture_waiting();     // a new picture waits: web_take_picture will give it
void web_scanout_taken(double retrace, const char* hash);  // for the page's test interface
void web_log(int warning, const char* line);               // one line on the browser's console
void web_ended(int exitCode);

// ---- Sound ----
int web_audio_open();  // 1 when the page has an audio context to feed
// Interleaved stereo, from the program's frame `first` on (counted from the sound's start).
void web_audio_feed(const float* samples, int frames, double first);
double web_audio_heard();  // the frame heard now by the output's clock; negative when unknown
void web_audio_close();    // nothing more plays
void web_audio_stalled(int stalled);  // 1: the output does not play, the show goes on silently
void web_sound_check(const float* samples, int count);  // the first samples pulled, for tests
}

namespace platform::web {

// The page's sound calls as a table: the web machine's sound reaches the page only through it,
// so that half can be driven natively by a made-up page and clock.
struct PageSound {
    double (*now)();  // web_now
    int (*open)();    // web_audio_open
    void (*feed)(const float* samples, int frames, double first);
    double (*heard)();
    void (*close)();
    void (*stalled)(int stalled);
    void (*soundCheck)(const float* samples, int count);
};

// The real page's calls (page_calls.cpp).
extern const PageSound kPageSound;

}  // namespace platform::web
