// The threads that do the storage work of calls, apart from the threads of the transport: a
// slow search or a wait for a database lock occupies a worker, never the reading and writing
// of other connections. The queue of waiting jobs is bounded; a job that does not fit is
// refused at once, so that the caller can be told the server is busy.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kv::server {

class WorkPool {
  public:
    WorkPool(int threads, std::size_t queueLimit);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // Queues the job; false (and the job dropped) when queueLimit jobs are already waiting.
    bool trySubmit(std::function<void()> job);
    // Runs what is queued, then joins the threads.
    void stop();

  private:
    void work();

    const std::size_t queueLimit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;  // guarded by mutex_
    bool stopping_ = false;                    // guarded by mutex_
    std::vector<std::thread> threads_;
};

}  // namespace kv::server
