// The intro in a browser page: the main routine on the web machine. The page draws the latest
// scanout at each of its animation frames through web_take_picture, the part of it that changed
// given by web_picture_changed_area.
#include <emscripten.h>

#include <exception>
#include <memory>

#include "intro/intro.h"
#include "machines/web/page_calls.h"
#include "machines/web/web_machine.h"

namespace {

platform::web::WebMachine* running = nullptr;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_take_picture() {
    return running != nullptr ? running->picture().takeRgba() : nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE const platform::web::PictureArea* web_picture_changed_area() {
    return running != nullptr ? &running->picture().changedArea() : nullptr;
}

// The machine holds its screen, the page's picture and the scanout drawn last, about 450 KB: it
// lives on the heap, not on the program's stack, which the build sizes for the program's calls
// (see CMakeLists.txt).
int main() {
    const auto machine =
        std::make_unique<platform::web::WebMachine>(platform::web::readPageSettings());
    running = machine.get();
    int code = 0;
    try {
        code = intro::runIntro(*machine);
    } catch (const std::exception& failure) {
        machine->writeError(std::string("intro: ") + failure.what());
        code = 1;
    }
    running = nullptr;
    web_ended(code);
    return code;
}
