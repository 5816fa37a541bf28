// Issues are read and searched on several threads at once, and their
// results written in issue order: work(i) runs on a worker thread, emit(i,
// result) on the calling thread in order of i. At most `window` results
// wait to be written, so memory does not grow with the archive.
//
// An exception, from work on a worker or from emit, reaches the caller of
// InIssueOrder: a worker keeps what work(i) threw in the slot of i, and the
// calling thread throws it again when it comes to i, after the results
// before i were emitted. Either way the workers stop taking issues and are
// joined before the exception leaves.
#pragma once
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

// The most threads InIssueOrder works on; 0: one a processor, at most 16.
// A command whose results one thread writes, and which would only keep that
// thread from the processors with more, asks for fewer while it runs
// (IssueThreads).
inline std::size_t g_issue_threads = 0;

struct IssueThreads {
  std::size_t old;
  explicit IssueThreads(std::size_t n) : old(g_issue_threads) { g_issue_threads = n; }
  ~IssueThreads() { g_issue_threads = old; }
  IssueThreads(const IssueThreads&) = delete;
  IssueThreads& operator=(const IssueThreads&) = delete;
};

template <typename R, typename Work, typename Emit>
void InIssueOrder(std::size_t n, Work work, Emit emit) {
  std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
  if (g_issue_threads != 0) threads = std::min(threads, g_issue_threads);
  const std::size_t workers = std::min(threads, n);
  if (workers <= 1) {
    for (std::size_t i = 0; i < n; ++i) emit(i, work(i));
    return;
  }
  const std::size_t window = 4 * workers;
  struct Slot {
    std::optional<R> result;
    std::exception_ptr error;
    bool Filled() const { return result.has_value() || error != nullptr; }
  };
  std::vector<Slot> slots(window);
  // The writer is woken for a run of results, not for each: over many small
  // issues, waking it for every one costs more than reading the issue.
  const std::size_t run = std::min<std::size_t>(8, window / 2);
  std::mutex m;
  std::condition_variable ready, room;
  std::size_t next = 0, written = 0;
  std::size_t workers_waiting = 0;  // for room: woken only then
  bool main_waiting = false;        // for a run from slot `written`
  bool stopped = false;             // the caller leaves: take no more issues
  // Under m: whether the results from `written` on are there for the
  // writer, a run of them or all that are left.
  auto run_ready = [&] {
    const std::size_t want = std::min(run, n - written);
    for (std::size_t k = 0; k < want; ++k)
      if (!slots[(written + k) % window].Filled()) return false;
    return true;
  };
  auto worker = [&] {
    for (;;) {
      std::size_t i;
      {
        std::unique_lock lock(m);
        // The other threads change these under m while this one waits.
        while (!stopped && next < n && next >= written + window) {  // NOLINT(bugprone-infinite-loop)
          ++workers_waiting;
          room.wait(lock);
          --workers_waiting;
        }
        if (stopped || next >= n) return;
        i = next++;
      }
      Slot s;
      try {
        s.result.emplace(work(i));
      } catch (...) {
        s.result.reset();
        s.error = std::current_exception();
      }
      bool wake = false;
      {
        std::lock_guard lock(m);
        slots[i % window] = std::move(s);
        wake = main_waiting && i >= written && i < written + run && run_ready();
      }
      if (wake) ready.notify_one();
    }
  };
  // The threads are joined when the pool goes, on every way out; the stop,
  // declared after it and so gone before it, first tells them to end.
  std::vector<std::jthread> pool;
  struct Stop {
    std::mutex& m;
    std::condition_variable& room;
    bool& stopped;
    ~Stop() {
      {
        std::lock_guard lock(m);
        stopped = true;
      }
      room.notify_all();
    }
  };
  pool.reserve(workers);
  const Stop stop{m, room, stopped};
  // A thread the host cannot start (its stack not to be had) leaves the
  // work to those that started; with none, the caller does it alone.
  for (std::size_t t = 0; t < workers; ++t) {
    try {
      pool.emplace_back(worker);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (pool.empty()) {
    for (std::size_t i = 0; i < n; ++i) emit(i, work(i));
    return;
  }
  // Every result there from `written` on is taken at once; their slots
  // come free when they have been written, so that no more than a window
  // of results is ever made ahead of the writer.
  std::vector<Slot> taken;
  taken.reserve(window);
  for (std::size_t i = 0; i < n;) {
    taken.clear();
    {
      std::unique_lock lock(m);
      main_waiting = true;
      ready.wait(lock, run_ready);
      main_waiting = false;
      for (std::size_t k = written; k < n && k < written + window && slots[k % window].Filled(); ++k) {
        taken.push_back(std::move(slots[k % window]));
        slots[k % window] = Slot{};
      }
    }
    for (Slot& s : taken) {
      if (s.error) std::rethrow_exception(s.error);
      emit(i, std::move(*s.result));
      ++i;
    }
    bool wake = false;
    {
      std::lock_guard lock(m);
      written = i;
      wake = workers_waiting > 0;
    }
    if (wake) room.notify_all();  // slots came free
  }
}
