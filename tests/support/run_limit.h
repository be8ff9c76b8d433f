// A limit for a run on the virtual machine that must end by itself, a show or a scene. A loop
// that never ends there (a fade that never reaches its colours, a music wait for a row the song
// never plays) moves the virtual clock on and on, and the test would hang until ctest's timeout.
// Past the limit the machine asks the program to stop, as closing the window does, and the test
// fails, saying so.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "machines/virtual/virtual_machine.h"

namespace support {

// The whole show takes about 4,800 retraces, about 8,100 on a machine whose every frame costs a
// retrace more; no run of a test comes near three minutes.
inline constexpr std::int64_t kRetraceLimit = 3 * 60 * platform::kRetracesPerSecond;

// A virtual machine made from `config` whose run stops at retrace `limit`, failing the test.
// Its own stop request (`config.stopRequested`) still holds.
class LimitedMachine {
  public:
    explicit LimitedMachine(platform::VirtualConfig config, std::int64_t limit = kRetraceLimit)
        : vm(limited(std::move(config), limit)) {}
    LimitedMachine(const LimitedMachine&) = delete;
    LimitedMachine& operator=(const LimitedMachine&) = delete;

    platform::VirtualMachine vm;

  private:
    platform::VirtualConfig limited(platform::VirtualConfig config, std::int64_t limit) {
        config.stopRequested = [this, limit, own = std::move(config.stopRequested)] {
            if (vm.retrace() < limit)
                return own && own();
            if (!stopped_)
                ADD_FAILURE() << "the run did not end within " << limit << " retraces ("
                              << limit / platform::kRetracesPerSecond
                              << " s of the machine's time): stopped there";
            stopped_ = true;
            return true;
        };
        return config;
    }

    bool stopped_ = false;
};

}  // namespace support
