#include "parallel/ParallelCompile.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "compiler/CompilerContext.h"
#include "compiler/Messages.h"
#include "parallel/BlockScan.h"
#include "parallel/PhaseTimes.h"
#include "parallel/RangeCompiler.h"
#include "parallel/RangeOutput.h"
#include "parallel/StructuralScan.h"
#include "platform/Platform.h"

namespace vst {
namespace parallel {

namespace {

// Ranges are cut to about this many bytes per thread and window place, so
// that a thread is given several in turn, within these bounds.
constexpr std::size_t kRangesPerThread = 8;
constexpr std::size_t kMinRangeBytes = std::size_t{256} << 10;
constexpr std::size_t kMaxRangeBytes = std::size_t{4} << 20;
// How many ranges per thread may be out at once, compiled or waiting.
constexpr std::size_t kWindowPerThread = 2;
// The structural pass is handed out in this many pieces per thread.
constexpr std::size_t kScanJobsPerThread = 4;
// The shortest text that writes a module chunk ("<CPARAM/>").
constexpr std::size_t kMinModuleChunkBytes = 9;

// A piece of work that the pool runs on one of its threads.
class Job {
public:
    virtual ~Job() = default;
    virtual void run() = 0;
    bool done = false;        // guarded by the pool's mutex
    bool skippable = false;   // not run once the pool is cancelled
};

// One range: compiled with its diagnostics kept.
struct Slot final : Job {
    Slot(RangeTask task, const CompileOptions& options) : task(std::move(task)), options(options) {
        skippable = true;
    }
    void run() override { outcome = compileRange(task, options, nullptr); }
    RangeTask task;
    const CompileOptions& options;
    RangeOutcome outcome;
};

// Blocks [first, last) of the structural pass.
struct ScanJob final : Job {
    void run() override {
        for (std::size_t i = first; i < last; ++i) scan->scanBlock(i);
    }
    BlockScan* scan = nullptr;
    std::size_t first = 0;
    std::size_t last = 0;
};

// A range's bytes copied to their place in the output, and the range then
// freed, on the thread that copies.
struct CopyJob final : Job {
    void run() override {
        std::memcpy(to, slot->outcome.bytes.data(), slot->outcome.bytes.size);
        slot.reset();
    }
    std::unique_ptr<Slot> slot;
    std::uint8_t* to = nullptr;
};

// Threads that run the jobs handed to them, in the order given (those
// handed in first before any other); a skippable job not yet begun when
// the pool is cancelled is skipped.
class Pool {
public:
    explicit Pool(unsigned threads) {
        try {
            for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // Fewer threads than asked for, or none: submit runs the job
            // itself then.
        }
    }
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            cancelled_ = true;
        }
        ready_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Hands the job out after those waiting, or (first) before them.
    void submit(Job* job, bool first = false) {
        if (threads_.empty()) {
            job->run();
            job->done = true;
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (first) queue_.push_front(job);
            else queue_.push_back(job);
        }
        ready_.notify_one();
    }

    void wait(Job* job) {
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [job] { return job->done; });
    }

    bool finished(Job* job) {
        std::lock_guard<std::mutex> lock(mutex_);
        return job->done;
    }

    void cancel() {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
    }

private:
    void work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            Job* job = queue_.front();
            queue_.pop_front();
            if (!cancelled_ || !job->skippable) {
                lock.unlock();
                job->run();
                lock.lock();
            }
            job->done = true;
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable finished_;
    std::deque<Job*> queue_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
    bool cancelled_ = false;
};

// What the ranges joined so far leave to the next one.
void carryOn(RangeCarry& carry, const RangeOutcome& outcome) {
    if (outcome.carry.lastBangChunk.name) carry.lastBangChunk = outcome.carry.lastBangChunk;
    if (outcome.carry.earlyComment.end) carry.earlyComment = outcome.carry.earlyComment;
    if (outcome.ownMismatch || !carry.mismatchedCloseTag) {
        carry.mismatchedCloseTag = outcome.carry.mismatchedCloseTag;
        carry.mismatchedChunk = outcome.carry.mismatchedChunk;
    }
}

// The report of a tree too large for its size field, as a single thread
// makes it once the whole text is read.
void reportTooLarge(const char* text, const char* end, const CompileOptions& options) {
    CompilerContext context(options);
    context.begin(text);
    context.parser().cursor.pos = end;
    Diagnostic d = context.diagnosticAt(Severity::Error, nullptr, messageText(Msg::OutputTooLarge).human);
    d.code = messageText(Msg::OutputTooLarge).code;
    context.reportError(messageText(Msg::OutputTooLarge).line, std::move(d));
}

}  // namespace

unsigned threadsFor(unsigned jobs) {
    if (jobs != 0) return jobs;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores ? cores : 1;
}

bool wantsThreads(const char* text, std::size_t length, unsigned threads, const SplitTuning& tuning) {
    return threads > 1 && text && length >= tuning.minBytes;
}

ParallelResult compile(const char* text, std::size_t length, const CompileOptions& options,
                       unsigned threads, const SplitTuning& tuning) {
    ParallelResult result;
    const char* end = text + length;
    // The context skips a byte order mark; the ranges begin behind it.
    const char* start = length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
    const std::size_t rangeBytes =
        tuning.rangeBytes ? tuning.rangeBytes
                          : std::clamp(length / (std::size_t{threads} * kRangesPerThread), kMinRangeBytes,
                                       kMaxRangeBytes);
    // What the pool's threads point into outlives the pool: the window of
    // ranges out, the copies of ranges into the output, the output.
    std::deque<std::unique_ptr<Slot>> window;
    std::deque<std::unique_ptr<CopyJob>> copies;
    OutputJoin join;
    BlockScan scan(start, end, rangeBytes);
    LoadChain chain(text, options);
    Pool pool(threads);
    {
        std::vector<ScanJob> jobs(std::min(scan.blocks(), std::size_t{threads} * kScanJobsPerThread));
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            jobs[i].scan = &scan;
            jobs[i].first = scan.blocks() * i / jobs.size();
            jobs[i].last = scan.blocks() * (i + 1) / jobs.size();
            pool.submit(&jobs[i]);
        }
        for (ScanJob& job : jobs) pool.wait(&job);
    }
    phases::mark("scan");
    if (scan.holdsNul()) {
        result.declined = true;
        return result;
    }
    SplitPoint previous;
    scan.next(previous);

    const std::size_t windowSize = std::size_t{threads} * kWindowPerThread;
    bool scanned = false;
    auto fill = [&] {
        while (!scanned && window.size() < windowSize) {
            SplitPoint point;
            if (!scan.next(point)) break;
            auto slot = std::make_unique<Slot>(RangeTask(), options);
            RangeTask& task = slot->task;
            task.text = text;
            task.end = end;
            const std::vector<const char*>& loads = scan.loads();
            const auto before = static_cast<std::ptrdiff_t>(previous.loadsBefore);
            const auto within = static_cast<std::ptrdiff_t>(point.loadsBefore);
            task.loadsBefore.assign(loads.begin(), loads.begin() + before);
            task.chain = &chain;
            task.loadsWithin.assign(loads.begin() + before, loads.begin() + within);
            scanned = point.at == end;
            task.stop = scanned ? end + 1 : point.at;
            task.openAtStop = point.open;
            task.start = std::move(previous);
            previous = std::move(point);
            Slot* submitted = slot.get();
            window.push_back(std::move(slot));
            pool.submit(submitted);
        }
    };

    // The module chunks of the ranges joined, at offsets in the output.
    std::vector<ParseState::ModuleChunkAt> moduleChunks;
    std::uint32_t joined = 0;
    // The first range that wrote module chunks sets the room for all of
    // them, by its share of the text (the room beyond what is used is never
    // touched): a vocabulary of a million chunks is not copied as it grows.
    auto record = [&](const RangeOutcome& range, const RangeTask& task) {
        if (moduleChunks.capacity() == 0 && !range.moduleChunks.empty()) {
            const double share = static_cast<double>(std::min(task.stop, end) - task.start.at) + 1;
            const double expected = 1.25 * static_cast<double>(range.moduleChunks.size()) *
                                    static_cast<double>(length) / share;
            moduleChunks.reserve(std::min(static_cast<std::size_t>(expected), length / kMinModuleChunkBytes + 1));
        }
        for (const ParseState::ModuleChunkAt& chunk : range.moduleChunks)
            moduleChunks.push_back({joined + chunk.offset, chunk.element});
        joined += range.bytes.size;
    };
    // The copies done in text order are let go while the threads compile;
    // with `all`, every copy is waited for (the output may move then).
    auto collectCopies = [&](bool all) {
        while (!copies.empty() && (all || pool.finished(copies.front().get()))) {
            pool.wait(copies.front().get());
            copies.pop_front();
        }
    };
    auto finishCopies = [&] { collectCopies(true); };
    join.expect(length);  // the output of a text is mostly no larger than the text
    RangeCarry carry;
    fill();
    while (!window.empty()) {
        Slot& slot = *window.front();
        pool.wait(&slot);
        RangeOutcome& outcome = slot.outcome;
        if (outcome.status == RangeOutcome::Status::Failed || outcome.status == RangeOutcome::Status::Skipped) {
            // The first failure in text order: compiled again with what the
            // ranges before it leave, so that its report is the one a single
            // thread makes, and this time handed on.
            pool.cancel();
            finishCopies();
            RangeOutcome again = compileRange(slot.task, options, &carry);
            result.loadedFiles = std::move(again.loadedFiles);
            if (again.status != RangeOutcome::Status::Ended) return result;
            record(again, slot.task);  // what failed at first (a module that changed) did not again
            join.append(again.bytes);
            break;
        }
        if (options.sink)
            for (const Diagnostic& diagnostic : outcome.diagnostics) options.sink->report(diagnostic);
        result.loadedFiles = std::move(outcome.loadedFiles);
        carryOn(carry, outcome);
        const bool last = outcome.status == RangeOutcome::Status::Ended || outcome.tookOver;
        // The range's bytes are copied into the output on a thread of the
        // pool, before any range waiting, while this one goes on.
        if (!join.fits(outcome.bytes.size)) finishCopies();
        record(outcome, slot.task);
        if (std::uint8_t* to = join.place(outcome.bytes)) {
            auto copy = std::make_unique<CopyJob>();
            copy->slot = std::move(window.front());
            copy->to = to;
            pool.submit(copy.get(), true);
            copies.push_back(std::move(copy));
        }
        window.pop_front();
        if (last) break;
        fill();
        collectCopies(false);
    }
    phases::mark("ranges");
    finishCopies();
    pool.cancel();
    phases::mark("copies");

    result.block = join.take(&result.length);
    if (!result.block) {
        reportTooLarge(text, end, options);
        return result;
    }
    // A text that writes a vocabulary is checked as a whole, as one thread
    // checks it.
    if (!moduleChunks.empty()) {
        CompilerContext context(options);
        context.begin(text);
        context.parser().moduleChunks = std::move(moduleChunks);
        if (!context.checkVocabulary(result.block + kChunkHeaderSize, result.length - kChunkHeaderSize)) {
            platform::fixedFree(result.block);
            result.block = nullptr;
            result.length = 0;
            return result;
        }
        phases::mark("check");
    }
    result.ok = true;
    return result;
}

}  // namespace parallel
}  // namespace vst
