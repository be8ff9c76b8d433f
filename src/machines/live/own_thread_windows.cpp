#include "machines/live/own_thread_windows.h"

#include <windows.h>

#include <memory>

namespace platform::live {
namespace {

// Far longer than a loaded machine takes to start a thread (milliseconds), short enough that a
// lost one does not look like a hang.
constexpr DWORD kStartLimit_ms = 3000;

struct Start {
    std::function<void()> work;
    HANDLE begun;
};

DWORD WINAPI begin(void* given) {
    const std::shared_ptr<Start> start(*static_cast<std::shared_ptr<Start>*>(given));
    delete static_cast<std::shared_ptr<Start>*>(given);
    SetEvent(start->begun);
    start->work();
    return 0;
}

}  // namespace

bool runOnOwnThread(std::function<void()> work) {
    const HANDLE begun = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (begun == nullptr)
        return false;
    // Shared by the caller and the thread, so that the one that gives up last closes the event.
    const std::shared_ptr<Start> start(new Start{std::move(work), begun}, [](Start* done) {
        CloseHandle(done->begun);
        delete done;
    });
    auto* given = new std::shared_ptr<Start>(start);
    const HANDLE thread = CreateThread(nullptr, 0, &begin, given, 0, nullptr);
    if (thread == nullptr) {
        delete given;
        return false;
    }
    CloseHandle(thread);
    return WaitForSingleObject(begun, kStartLimit_ms) == WAIT_OBJECT_0;
}

}  // namespace platform::live
