#include "machines/live/ending/fatal_signals.h"

#include <signal.h>

#include <array>
#include <csignal>
#include <mutex>
#include <vector>

#include "machines/live/console/terminal.h"
#include "machines/live/ending/created_files.h"
#include "machines/live/quiet_libraries.h"

namespace platform::live {
namespace {

// Every signal whose default ends the process, except the quit signals (which have the show's
// own ending), SIGKILL and SIGSTOP (which cannot be caught), and SIGPIPE and SIGXFSZ (ignored:
// a write reports them as errors).
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS,  SIGILL,  SIGFPE,   SIGABRT, SIGTRAP,
                                 SIGSYS,  SIGALRM, SIGUSR1, SIGUSR2,  SIGPROF, SIGVTALRM,
                                 SIGXCPU, SIGPOLL, SIGPWR,  SIGSTKFLT};

// What each signal did before (the default, or a sanitiser's report), put back before it is
// raised again. Fixed storage, written before any handler can run.
std::array<struct sigaction, NSIG> previous{};

// A fault of the instruction that ran, not a signal that was sent: it comes again, from the
// same instruction, once the handler returns.
bool comesAgain(int signal, const siginfo_t& info) {
    const bool faultSignal = signal == SIGSEGV || signal == SIGBUS || signal == SIGILL ||
                             signal == SIGFPE || signal == SIGTRAP;
    return faultSignal && info.si_code > 0;
}

void onFatalSignal(int signal, siginfo_t* info, void*) {
    restoreTerminalSettings();
    removeCreatedFiles();
    letLibrariesSpeak();  // what reports the fault (a sanitiser) is heard
    ::sigaction(signal, &previous[static_cast<std::size_t>(signal)], nullptr);
    // Then the signal acts as it would have: a fault by coming again, with what it says of
    // itself; any other raised again, blocked until this handler returns.
    if (!comesAgain(signal, *info))
        ::raise(signal);
}

std::vector<int> fatalSignals() {
    std::vector<int> signals(std::begin(kFatalSignals), std::end(kFatalSignals));
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back(signal);
    return signals;
}

// A stack for the handlers on this thread, unless one is there already (a sanitiser's).
void giveThisThreadASignalStack() {
    static std::array<char, 64 * 1024> alternateStack{};
    stack_t current{};
    if (::sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0)
        return;
    const stack_t stack{
        .ss_sp = alternateStack.data(), .ss_flags = 0, .ss_size = alternateStack.size()};
    ::sigaltstack(&stack, nullptr);
}

void install() {
    giveThisThreadASignalStack();
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_SIGINFO;
    for (const int signal : fatalSignals()) {
        struct sigaction& before = previous[static_cast<std::size_t>(signal)];
        // A signal ignored by whoever started the process stays ignored.
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace

void installFatalSignals() {
    static std::once_flag once;
    std::call_once(once, install);
}

}  // namespace platform::live
