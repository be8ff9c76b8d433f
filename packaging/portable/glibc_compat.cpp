// The two C library symbols newer than glibc 2.31 that this compiler's static C++ runtime
// names, for the portable build, which links against glibc 2.31 so that it runs on Debian 11
// and every later release.
#include <sys/random.h>

#include <cstddef>

extern "C" {

// glibc 2.32's flag "the process has only one thread": false always, so the runtime's
// reference counts always use atomic operations, which is right with any number of threads.
char __libc_single_threaded = 0;

// glibc 2.36's arc4random, behind std::random_device: four bytes from the kernel's generator,
// which getrandom (glibc 2.25) waits for until it is seeded.
unsigned int arc4random() {
    unsigned int value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
        const auto n = getrandom(bytes + got, sizeof value - got, 0);
        if (n > 0)
            got += static_cast<std::size_t>(n);
    }
    return value;
}
}
