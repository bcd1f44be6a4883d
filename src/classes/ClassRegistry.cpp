#include "classes/ClassRegistry.h"

#include <chrono>

#include "compiler/NameCompare.h"

namespace vst {

namespace {

std::uint64_t registrySeed(const void* registry) {
    const auto now = static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    return now ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(registry));
}

// The final mix of a 64-bit hash (from MurmurHash3's finaliser), so that
// every key bit reaches the low bits that pick a bucket.
std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

}  // namespace

ClassRegistry::ClassRegistry() : byName_(16, FoldedHash{registrySeed(this)}) {}

std::size_t ClassRegistry::FoldedHash::operator()(std::string_view name) const {
    std::uint64_t h = mix(seed ^ name.size());
    for (char c : name) h = (h ^ upperAscii(c)) * 0x100000001B3ull;
    return static_cast<std::size_t>(mix(h ^ seed));
}

bool ClassRegistry::FoldedEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

void ClassRegistry::addClass(ValueClass* valueClass) {
    if (!valueClass) return;
    valueClass->index = static_cast<std::int32_t>(count + 1);
    insert(valueClass);
    // A class without a name is held but never found.
    if (const char* name = valueClass->name()) byName_[name] = valueClass;
}

void ClassRegistry::remove(std::int32_t key) {
    NodeList::remove(key);
    // Walking from the newest class, the first one of each name is the one
    // that a lookup finds.
    byName_.clear();
    for (ListNode* node = head; node; node = node->next) {
        auto* valueClass = static_cast<ValueClass*>(node);
        if (const char* name = valueClass->name()) byName_.emplace(name, valueClass);
    }
}

void ClassRegistry::clear() {
    byName_.clear();
    NodeList::clear();
}

ValueClass* ClassRegistry::findClass(const char* name) const {
    if (!name) return nullptr;
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

}  // namespace vst
