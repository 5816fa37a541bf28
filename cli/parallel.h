// Issues are read and searched on several threads at once, and their
// results written in issue order: work(i) runs on a worker thread, emit(i,
// result) on the calling thread in order of i. At most `window` results
// wait to be written, so memory does not grow with the archive.
#pragma once
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

template <typename R, typename Work, typename Emit>
void InIssueOrder(std::size_t n, Work work, Emit emit) {
  const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
  const std::size_t workers = std::min(threads, n);
  if (workers <= 1) {
    for (std::size_t i = 0; i < n; ++i) emit(i, work(i));
    return;
  }
  const std::size_t window = 4 * workers;
  std::vector<std::optional<R>> slots(window);
  std::mutex m;
  std::condition_variable ready, room;
  std::size_t next = 0, written = 0;
  std::size_t workers_waiting = 0;  // for room: woken only then
  bool main_waiting = false;        // for slot `written`
  auto worker = [&] {
    for (;;) {
      std::size_t i;
      {
        std::unique_lock lock(m);
        while (next < n && next >= written + window) {
          ++workers_waiting;
          room.wait(lock);
          --workers_waiting;
        }
        if (next >= n) return;
        i = next++;
      }
      R r = work(i);
      bool wake = false;
      {
        std::lock_guard lock(m);
        slots[i % window] = std::move(r);
        wake = main_waiting && i == written;
      }
      if (wake) ready.notify_one();
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(workers);
  for (std::size_t t = 0; t < workers; ++t) pool.emplace_back(worker);
  for (std::size_t i = 0; i < n; ++i) {
    std::optional<R> r;
    bool wake = false;
    {
      std::unique_lock lock(m);
      main_waiting = true;
      ready.wait(lock, [&] { return slots[i % window].has_value(); });
      main_waiting = false;
      r = std::move(slots[i % window]);
      slots[i % window].reset();
      ++written;
      wake = workers_waiting > 0;
    }
    if (wake) room.notify_one();  // one slot came free
    emit(i, std::move(*r));
  }
  for (std::thread& t : pool) t.join();
}
