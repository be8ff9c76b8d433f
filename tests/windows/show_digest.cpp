// show-digest: the whole show on the virtual machine, answered "y" with ULTRASND=220, printed as
// one line per scanout (retrace and hash), then the sound's length and a hash of its bytes. Built
// for this machine and for Windows, so that the two outputs can be held against each other: the
// same program must show every frame and play every sample alike on both.
#include <bit>
#include <cstdint>
#include <cstdio>

#include "intro/intro.h"
#include "machines/virtual/virtual_machine.h"

int main() {
    platform::VirtualMachine vm({.keys = {{.kind = platform::Key::Kind::Byte, .byte = 'y'}},
                                 .environment = {{"ULTRASND", "220"}},
                                 .directory = ".",
                                 .recordSound = true});
    const int code = intro::runIntro(vm);
    for (std::size_t k = 0; k < vm.scanoutHashes().size(); ++k)
        std::printf("%lld %016llx\n", static_cast<long long>(vm.scanoutRetraces()[k]),
                    static_cast<unsigned long long>(vm.scanoutHashes()[k]));
    std::uint64_t hash = 0xcbf29ce484222325;  // FNV-1a over the samples' bytes
    for (const float sample : vm.sound()) {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(sample);
        for (int byte = 0; byte < 4; ++byte, bits >>= 8)
            hash = (hash ^ (bits & 0xff)) * 0x100000001b3;
    }
    std::printf("exit %d, %zu sound values, hash %016llx\n", code, vm.sound().size(),
                static_cast<unsigned long long>(hash));
    return 0;
}
