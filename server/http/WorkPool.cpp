/*
 * A fixed set of threads takes jobs from one bounded queue under a single mutex. trySubmit refuses
 * a job when the queue is full or stopping has begun, and stop lets the workers drain what is
 * already queued before it joins them.
 */
#include "http/WorkPool.h"

namespace kv::server {

WorkPool::WorkPool(int threads, std::size_t queueLimit) : queueLimit_(queueLimit) {
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

WorkPool::~WorkPool() {
    stop();
}

bool WorkPool::trySubmit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || queue_.size() >= queueLimit_)
            return false;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkPool::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The destructor calls stop again; the cleared vector makes that second call join nothing.
    for (auto& t : threads_)
        t.join();
    threads_.clear();
}

void WorkPool::work() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // A worker leaves only once the queue is empty, so every accepted job still runs after
            // stop.
            if (queue_.empty())
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job();
    }
}

}  // namespace kv::server
