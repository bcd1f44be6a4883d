#include "classes/ClassRegistry.h"

#include <chrono>

#include "text/NameCompare.h"

namespace vst {

namespace {

// The final mix of a 64-bit hash (from MurmurHash3's finaliser), so that
// every key bit reaches the low bits that pick a slot.
std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

constexpr std::size_t kFirstSlots = 64;

}  // namespace

ClassRegistry::ClassRegistry(const ClassRegistry* base)
    : base_(base), baseCount_(base ? base->baseCount_ + static_cast<std::size_t>(base->count) : 0) {}

std::uint64_t ClassRegistry::hashName(const char* name) const {
    std::uint64_t h = seed_;
    for (const char* c = name; *c; ++c) h = (h ^ upperAscii(*c)) * 0x100000001B3ull;
    return mix(h ^ seed_);
}

std::size_t ClassRegistry::slotOf(const char* name, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (!slot.valueClass) return i;
        if (slot.hash == hash && sameName(slot.valueClass->name(), name)) return i;
    }
}

void ClassRegistry::index(ValueClass* valueClass) {
    const char* name = valueClass->name();
    if (!name) return;  // a class without a name is held but never found
    if (slots_.empty()) {
        // Seeded with the first class: a registry that never gets one of
        // its own (a compilation's layer over a shared vocabulary) does not
        // read the clock.
        seed_ = mix(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this)));
        slots_.resize(kFirstSlots);
    } else if (2 * (used_ + 1) > slots_.size()) {
        // Double the table; the stored hashes place every class again
        // without touching its name.
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (!slot.valueClass) continue;
            std::size_t i = static_cast<std::size_t>(slot.hash) & mask;
            while (slots_[i].valueClass) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }
    const std::uint64_t hash = hashName(name);
    Slot& slot = slots_[slotOf(name, hash)];
    if (!slot.valueClass) ++used_;
    slot.hash = hash;
    slot.valueClass = valueClass;
}

void ClassRegistry::addClass(ValueClass* valueClass) {
    if (!valueClass) return;
    valueClass->index = static_cast<std::int32_t>(baseCount_ + count + 1);
    insert(valueClass);
    index(valueClass);
}

ValueClass* ClassRegistry::findClass(const char* name) const {
    if (!name) return nullptr;
    if (!slots_.empty())
        if (ValueClass* own = slots_[slotOf(name, hashName(name))].valueClass) return own;
    return base_ ? base_->findClass(name) : nullptr;
}

}  // namespace vst
