#include "capture/png_frames.h"

#include <algorithm>

#include "capture/interrupt.h"
#include "capture/pictures.h"

namespace capture {
namespace {

constexpr unsigned kMostWorkers = 8;
constexpr std::size_t kFramesPerWorker = 4;

unsigned workerCount() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers);
}

}  // namespace

PngFrames::PngFrames(Output output)
    : output_(std::move(output)), maxInFlight_(kFramesPerWorker * workerCount()) {
    for (unsigned i = 0; i < workerCount(); ++i)
        workers_.emplace_back([this] { work(); });
}

PngFrames::~PngFrames() {
    stop();
}

void PngFrames::stop() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    for (auto& worker : workers_)
        if (worker.joinable())
            worker.join();
}

void PngFrames::frame(const platform::Scanout& scanout) {
    handOnUntil(static_cast<std::int64_t>(maxInFlight_) - 1);
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({.index = queued_++, .scanout = scanout});
    }
    changed_.notify_all();
}

void PngFrames::finish() {
    handOnUntil(0);
    stop();
}

void PngFrames::handOnUntil(std::int64_t inFlight) {
    std::unique_lock lock(mutex_);
    while (true) {
        if (failure_)
            std::rethrow_exception(failure_);
        std::vector<Png> ready;
        for (auto next = done_.find(handedOn_); next != done_.end(); next = done_.find(handedOn_)) {
            ready.push_back(std::move(next->second));
            done_.erase(next);
            ++handedOn_;
        }
        if (!ready.empty()) {
            lock.unlock();
            for (const Png& png : ready)
                output_(png);
            lock.lock();
            continue;
        }
        if (queued_ - handedOn_ <= inFlight)
            return;
        changed_.wait(lock);
    }
}

void PngFrames::work() {
    blockInterrupts();  // the main thread notes them and stops the capture
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return !jobs_.empty() || closing_; });
        if (closing_ || failure_)
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        Png png;
        std::exception_ptr failure;
        try {
            png = scanoutPng(job.scanout, png::Effort::Fast);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure)
            failure_ = failure;
        else
            done_.emplace(job.index, std::move(png));
        changed_.notify_all();
    }
}

}  // namespace capture
