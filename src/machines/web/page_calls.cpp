/*
 * Fills the table of sound calls with the functions linked from the page.
 */
#include "machines/web/page_calls.h"

namespace platform::web {

// The header's extern declaration gives this const object external linkage.
const PageSound kPageSound{.now = web_now,
                           .open = web_audio_open,
                           .feed = web_audio_feed,
                           .heard = web_audio_heard,
                           .close = web_audio_close,
                           .stalled = web_audio_stalled,
                           .soundCheck = web_sound_check};

}  // namespace platform::web
