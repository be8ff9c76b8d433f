/*
 * Keeps a fixed table of names and identities that the intro's thread fills and an emergency end
 * empties. A slot counts only while its `used` flag is set, so the flag is what hands a finished
 * entry from one thread to another.
 */
#include "machines/live/ending/created_files.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace platform::live {
namespace {

// Fixed storage, written by the intro's thread, read by whatever ends the process: no
// allocation, no lock.
struct Slot {
    std::atomic<bool> used{false};
    std::array<char, 256> name{};
    FileIdentity identity;
};
std::array<Slot, 8> slots;

bool holds(const Slot& slot, std::string_view name) {
    return slot.used.load() && std::string_view(slot.name.data()) == name;
}

}  // namespace

void noteCreatedFile(std::string_view name, FileIdentity identity) {
    // 255 characters is the longest name accepted: the last byte must stay zero, as the name is
    // read back as a C string.
    if (name.size() >= Slot{}.name.size())
        return;
    holdCurrentDirectory();
    if (std::ranges::any_of(slots, [&](const Slot& slot) { return holds(slot, name); }))
        return;
    for (Slot& slot : slots) {
        if (slot.used.load())
            continue;
        std::ranges::fill(slot.name, '\0');
        std::ranges::copy(name, slot.name.begin());
        slot.identity = identity;
        // Set last, so that whoever sees the flag also sees the whole name and its identity.
        slot.used.store(true);
        return;
    }
}

bool stillHoldsWhatWasCreated(std::string_view name) {
    for (const Slot& slot : slots) {
        if (holds(slot, name))
            return heldDirectoryHolds(slot.name.data(), slot.identity);
    }
    return true;
}

void noteRemovedFile(std::string_view name) {
    for (Slot& slot : slots) {
        if (holds(slot, name))
            slot.used.store(false);
    }
}

void removeCreatedFiles() {
    for (Slot& slot : slots) {
        // The exchange claims the slot: of two ends running at once, only one goes on to remove
        // the file.
        if (slot.used.exchange(false) && heldDirectoryHolds(slot.name.data(), slot.identity))
            removeFromHeldDirectory(slot.name.data());
    }
}

}  // namespace platform::live
