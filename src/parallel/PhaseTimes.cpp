// Phase times of a compilation: see PhaseTimes.h.
#include "parallel/PhaseTimes.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <vector>

namespace vst {
namespace parallel {
namespace phases {

namespace {

// Keeps only the pointer to the name, so the string must live until report prints it; both times
// are in seconds.
struct Mark {
    const char* name;
    double wall;
    double cpu;
};

// The flag is read without the mutex; the mutex guards the marks and the two start readings, which
// belong to the latest mark or enable.
struct Clock {
    std::atomic<bool> on{false};
    std::mutex mutex;
    std::vector<Mark> marks;
    std::chrono::steady_clock::time_point wall;
    std::clock_t cpu = 0;
};

Clock& clock() {
    static Clock instance;
    return instance;
}

}  // namespace

// Calling it again restarts the current phase but keeps the marks made so far. The flag is stored
// last, so a thread that sees it set also sees the start readings.
void enable() {
    Clock& c = clock();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.wall = std::chrono::steady_clock::now();
    c.cpu = std::clock();
    c.on.store(true, std::memory_order_release);
}

void mark(const char* name) {
    Clock& c = clock();
    if (!c.on.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(c.mutex);
    const auto wall = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();
    c.marks.push_back(Mark{name, std::chrono::duration<double>(wall - c.wall).count(),
                           static_cast<double>(cpu - c.cpu) / CLOCKS_PER_SEC});
    // These same readings start the next phase, so no time falls between two: marks 2 s and 5 s
    // after enable record 2 and 3.
    c.wall = wall;
    c.cpu = cpu;
}

void report(std::FILE* to) {
    Clock& c = clock();
    if (!c.on.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(c.mutex);
    double wall = 0, cpu = 0;
    for (const Mark& m : c.marks) {
        std::fprintf(to, "phase %-10s wall %8.4f s  cpu %8.4f s\n", m.name, m.wall, m.cpu);
        wall += m.wall;
        cpu += m.cpu;
    }
    std::fprintf(to, "phase %-10s wall %8.4f s  cpu %8.4f s\n", "total", wall, cpu);
}

}  // namespace phases
}  // namespace parallel
}  // namespace vst
