// The ordered pool: entries applied in task order whatever the finishing order, the first
// unfinished task applied while it runs, the window bounding how far the workers run ahead, and
// a stop in task k applied exactly as a serial run would (tasks before it whole, task k up to
// its stop, nothing after it), with the later tasks cancelled. Tasks in groups whose size their
// lead task tells: in order whatever the sizes, later leads beside earlier groups' tasks, and
// both windows kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/parallel/ordered_runner.h"

namespace dravo::parallel {
namespace {

// The entries a serial run of tasks 0..count-1 would give: task k writes k/0, k/1, k/2.
std::vector<std::string> serialEntries(std::size_t count) {
  std::vector<std::string> v;
  for (std::size_t k = 0; k < count; ++k)
    for (int i = 0; i < 3; ++i) v.push_back(std::to_string(k) + "/" + std::to_string(i));
  return v;
}

// Flags that tasks raise and others wait for, to arrange an interleaving. A wait gives up after
// a minute (a pool that never lets the awaited task run), so that a fault fails the test
// instead of hanging it.
class Latches {
 public:
  explicit Latches(std::size_t count) : raised_(count, false) {}
  void raise(std::size_t k) {
    std::lock_guard<std::mutex> lock(mutex_);
    raised_[k] = true;
    changed_.notify_all();
  }
  void wait(std::size_t k) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::minutes(1), [&] { return bool(raised_[k]); }))
      ADD_FAILURE() << "latch " << k << " never raised";
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> raised_;
};

// A sink that hands every entry to `each`, and checks that the batches and the ends come in
// task order, each task ended once after its entries.
class EachEntry : public Sink {
 public:
  explicit EachEntry(std::function<void(const Entry&)> each) : each_(std::move(each)) {}
  void apply(std::size_t k, std::vector<Entry>& batch) override {
    EXPECT_EQ(k, next_);
    for (const Entry& e : batch) each_(e);
  }
  void end(std::size_t k, bool stopped) override {
    EXPECT_EQ(k, next_);
    ++next_;
    stops_ += stopped;
  }
  std::size_t ended() const { return next_; }
  int stops() const { return stops_; }

 private:
  std::function<void(const Entry&)> each_;
  std::size_t next_ = 0;
  int stops_ = 0;
};

void runEach(std::size_t count, int threads, std::size_t window, const Task& task,
             std::function<void(const Entry&)> each) {
  EachEntry sink(std::move(each));
  runOrdered(count, threads, window, task, sink);
  EXPECT_EQ(sink.ended(), count);
  EXPECT_EQ(sink.stops(), 0);
}

TEST(OrderedRunner, EntriesInTaskOrderForEveryThreadCountAndWindow) {
  for (int threads : {1, 2, 3, 8})
    for (std::size_t window : {1u, 2u, 5u, 64u}) {
      // Tasks finish in the reverse of their order within each group of as many tasks as can
      // run at once: a task writes its last entries only once the next one of its group has
      // finished.
      const std::size_t count = 40;
      const std::size_t group = std::min<std::size_t>(static_cast<std::size_t>(threads), window);
      Latches finished(count);
      std::vector<std::string> applied;
      runEach(
          count, threads, window,
          [&](int, std::size_t k, Journal& j) {
            j.append(0, std::to_string(k) + "/0");
            if ((k + 1) % group != 0 && k + 1 < count) finished.wait(k + 1);
            j.append(1, std::to_string(k) + "/1");
            j.append(0, std::to_string(k) + "/2");
            finished.raise(k);
          },
          [&](const Entry& e) {
            EXPECT_EQ(e.channel, applied.size() % 3 % 2);
            applied.push_back(e.text);
          });
      EXPECT_EQ(applied, serialEntries(count)) << threads << " threads, window " << window;
    }
}

TEST(OrderedRunner, TheFirstUnfinishedTaskIsAppliedAsItRuns) {
  // Task 0 finishes only once its first entry has been applied: a pool that held the entries
  // of a running task back would leave the latch down.
  Latches firstApplied(1);
  std::vector<std::string> applied;
  runEach(
      3, 2, 4,
      [&](int, std::size_t k, Journal& j) {
        j.append(0, std::to_string(k) + "/0");
        if (k == 0) firstApplied.wait(0);
        j.append(0, std::to_string(k) + "/1");
        j.append(0, std::to_string(k) + "/2");
      },
      [&](const Entry& e) {
        if (e.text == "0/0") firstApplied.raise(0);
        applied.push_back(e.text);
      });
  EXPECT_EQ(applied, serialEntries(3));
}

TEST(OrderedRunner, JoinedTextsOfAChannelWaitAsOneEntryInTheirOrder) {
  for (int threads : {2, 3, 8})
    for (std::size_t window : {2u, 5u, 64u}) {
      // Task 0 ends only after task 1 has ended: every text of task 1 waits, and those of one
      // channel one after the other are joined.
      Latches ended(2);
      std::vector<std::pair<int, std::string>> pieces;  // (channel, text), in applied order
      std::vector<std::size_t> entriesOf(20, 0);
      EachEntry sink([&](const Entry& e) {
        ++entriesOf[static_cast<std::size_t>(std::stoi(e.text))];  // of one task each
        std::istringstream texts(e.text);
        for (std::string piece; std::getline(texts, piece, ';');)
          pieces.emplace_back(e.channel, piece);
      });
      runOrdered(
          20, threads, window,
          [&](int, std::size_t k, Journal& j) {
            const std::string t = std::to_string(k);
            j.join(0, t + "/0;");
            j.join(0, t + "/1;");
            j.join(1, t + "/2;");
            if (k == 0) ended.wait(1);
            j.join(0, t + "/3;");
            if (k < 2) ended.raise(k);
          },
          sink);
      std::vector<std::pair<int, std::string>> serial;
      for (int k = 0; k < 20; ++k)
        for (int i = 0; i < 4; ++i)
          serial.emplace_back(i == 2 ? 1 : 0, std::to_string(k) + "/" + std::to_string(i));
      EXPECT_EQ(pieces, serial) << threads << " threads, window " << window;
      EXPECT_EQ(sink.ended(), 20u);
      EXPECT_EQ(entriesOf[1], 3u) << "task 1 waited: its texts in three entries";
    }
}

TEST(OrderedRunner, NoTaskStartsMoreThanTheWindowAheadOfTheTaskApplied) {
  // Task 0 holds the window open until the other tasks of the window have started: the pool
  // runs a whole window at once, and with threads to spare none beyond it.
  const std::size_t window = 3;
  Latches started(window);
  std::atomic<std::size_t> appliedTasks{0};  // tasks whose output was applied in full
  std::atomic<bool> tooFarAhead{false};
  runEach(
      30, 8, window,
      [&](int, std::size_t k, Journal& j) {
        if (k >= appliedTasks + window) tooFarAhead = true;
        if (k < window) started.raise(k);
        if (k == 0)
          for (std::size_t other = 1; other < window; ++other) started.wait(other);
        for (int i = 0; i < 3; ++i) j.append(0, std::to_string(k) + "/" + std::to_string(i));
      },
      [&](const Entry& e) {
        if (e.text.size() > 2 && e.text.substr(e.text.size() - 2) == "/2") ++appliedTasks;
      });
  EXPECT_FALSE(tooFarAhead);
}

struct Stop {
  std::size_t task;
};

TEST(OrderedRunner, AStopInATaskEndsTheRunWhereTheSerialRunEnds) {
  for (int threads : {1, 2, 8}) {
    // The tasks before the stop that can run beside it finish only after it has stopped.
    const std::size_t count = 50, stopAt = 17, window = 6;
    const std::size_t beside = std::min<std::size_t>(static_cast<std::size_t>(threads), window) - 1;
    Latches stopped(1);
    std::vector<std::string> applied;
    EachEntry sink([&](const Entry& e) { applied.push_back(e.text); });
    try {
      runOrdered(
          count, threads, window,
          [&](int, std::size_t k, Journal& j) {
            j.append(0, std::to_string(k) + "/0");
            if (k == stopAt) {
              stopped.raise(0);
              throw Stop{k};
            }
            if (k < stopAt && k + beside >= stopAt) stopped.wait(0);
            j.append(0, std::to_string(k) + "/1", false);
            j.append(0, std::to_string(k) + "/2");
          },
          sink);
      FAIL() << "no stop";
    } catch (const Stop& s) {
      EXPECT_EQ(s.task, stopAt);
    }
    std::vector<std::string> expected = serialEntries(stopAt);
    expected.push_back(std::to_string(stopAt) + "/0");
    EXPECT_EQ(applied, expected) << threads << " threads";
    EXPECT_EQ(sink.ended(), stopAt + 1);  // the stopped task is ended too, as stopped
    EXPECT_EQ(sink.stops(), 1);
  }
}

TEST(OrderedRunner, AFailureOfApplyEndsTheRunAtThatEntry) {
  std::vector<std::string> applied;
  EXPECT_THROW(runEach(
                   20, 4, 8,
                   [](int, std::size_t k, Journal& j) {
                     for (int i = 0; i < 3; ++i)
                       j.append(0, std::to_string(k) + "/" + std::to_string(i));
                   },
                   [&](const Entry& e) {
                     if (e.text == "5/1") throw std::runtime_error("file failure");
                     applied.push_back(e.text);
                   }),
               std::runtime_error);
  std::vector<std::string> expected = serialEntries(5);
  expected.push_back("5/0");
  EXPECT_EQ(applied, expected);
}

TEST(OrderedRunner, LaterTasksAreCancelledAtTheirNextEntry) {
  // Task 0 stops once the others are all running; they would write for ever.
  Latches running(4);
  std::atomic<int> cancelled{0};
  EXPECT_THROW(runEach(
                   4, 4, 4,
                   [&](int, std::size_t k, Journal& j) {
                     if (k == 0) {
                       for (std::size_t other = 1; other < 4; ++other) running.wait(other);
                       throw Stop{0};
                     }
                     running.raise(k);
                     try {
                       for (;;) {
                         j.append(0, "more");
                         std::this_thread::yield();
                       }
                     } catch (const TaskCancelled&) {
                       ++cancelled;
                       throw;
                     }
                   },
                   [](const Entry&) {}),
               Stop);
  EXPECT_EQ(cancelled, 3);
}

// Groups from lambdas: lead(g, journal) returns how many tasks follow; follow(g, t, journal).
class Groups : public GroupWork, public GroupSink {
 public:
  using Lead = std::function<std::size_t(std::size_t, Journal&)>;
  using Follow = std::function<void(std::size_t, std::size_t, Journal&)>;
  Groups(Lead lead, Follow follow) : lead_(std::move(lead)), follow_(std::move(follow)) {}
  std::size_t lead(int, std::size_t g, Journal& j) override { return lead_(g, j); }
  void follow(int, std::size_t g, std::size_t t, Journal& j) override { follow_(g, t, j); }
  void apply(std::size_t, std::size_t, std::vector<Entry>& batch) override {
    for (const Entry& e : batch) applied.push_back(e.text);
  }
  void end(std::size_t g, std::size_t t, bool) override { ended.push_back(place(g, t)); }
  std::vector<std::string> applied;
  std::vector<std::string> ended;  // "g/t" of every task ended, in order

 private:
  static std::string place(std::size_t g, std::size_t t) {
    return std::to_string(g) + "/" + std::to_string(t);
  }
  Lead lead_;
  Follow follow_;
};

TEST(OrderedGroups, EntriesInOrderWhateverTheGroupSizes) {
  // Groups of every size, empty ones among them; each task writes two entries, the second
  // after yielding, so that the workers finish in every order.
  const std::vector<std::size_t> sizes = {3, 0, 5, 1, 0, 0, 7, 2, 1, 0, 4, 9, 0, 1};
  std::vector<std::string> serial;
  for (std::size_t g = 0; g < sizes.size(); ++g)
    for (std::size_t t = 0; t <= sizes[g]; ++t)
      for (const char* half : {"a", "b"})
        serial.push_back(std::to_string(g) + "/" + std::to_string(t) + half);
  auto write = [](std::size_t g, std::size_t t, Journal& j) {
    j.append(0, std::to_string(g) + "/" + std::to_string(t) + "a");
    std::this_thread::yield();
    j.append(0, std::to_string(g) + "/" + std::to_string(t) + "b", false);
  };
  for (const Applied applied : {Applied::AsItComes, Applied::ByGroup})
    for (int threads : {1, 2, 3, 8})
      for (const Window window : {Window{1, 1}, Window{2, 3}, Window{3, 100}, Window{64, 64}}) {
        Groups groups(
            [&](std::size_t g, Journal& j) {
              write(g, 0, j);
              return sizes[g];
            },
            write);
        runGroups(sizes.size(), threads, window, groups, groups, applied);
        EXPECT_EQ(groups.applied, serial) << threads << " threads, window " << window.groups
                                          << "/" << window.tasks;
        EXPECT_EQ(groups.ended.size(), serial.size() / 2);
      }
}

TEST(OrderedGroups, LaterLeadsRunBesideTheTasksOfAnEarlierGroup) {
  // The one task of group 0 ends only once the lead of group 1 has started: a pool that waited
  // for a group to finish before reading the next would leave the latch down.
  Latches leadStarted(3);
  Groups groups(
      [&](std::size_t g, Journal&) -> std::size_t {
        leadStarted.raise(g);
        return g == 0 ? 1 : 0;
      },
      [&](std::size_t, std::size_t, Journal&) { leadStarted.wait(1); });
  runGroups(3, 2, Window{2, 4}, groups, groups);
  EXPECT_EQ(groups.ended, (std::vector<std::string>{"0/0", "0/1", "1/0", "2/0"}));
}

TEST(OrderedGroups, NoTaskStartsBeyondEitherWindow) {
  // The lead of group 0 returns only once the tasks window is full (its other places taken by
  // later groups' tasks); nothing else starts while it runs, and neither window is ever passed.
  for (const Window window : {Window{3, 3}, Window{8, 4}, Window{40, 10}}) {
    std::mutex m;
    std::condition_variable changed;
    std::size_t startedBesideFirst = 0, started = 0, ended = 0;
    std::size_t farthestGroup = 0;  // of a task started, counted from the group being applied
    std::size_t groupsEnded = 0;
    bool firstReturned = false, tooMany = false;
    auto starting = [&](std::size_t g) {
      std::lock_guard<std::mutex> lock(m);
      ++started;
      tooMany = tooMany || started - ended > window.tasks;
      farthestGroup = std::max(farthestGroup, g - groupsEnded);
      if (g != 0 && !firstReturned) ++startedBesideFirst;
      changed.notify_all();
    };
    class Counting : public Groups {
     public:
      using Groups::Groups;
      std::function<void(std::size_t, std::size_t)> onEnd;
      void end(std::size_t g, std::size_t t, bool stopped) override {
        onEnd(g, t);
        Groups::end(g, t, stopped);
      }
    } groups(
        [&](std::size_t g, Journal&) -> std::size_t {
          starting(g);
          if (g == 0) {
            std::unique_lock<std::mutex> lock(m);
            changed.wait_for(lock, std::chrono::minutes(1),
                             [&] { return startedBesideFirst >= window.tasks - 1; });
            firstReturned = true;
          }
          return 3;
        },
        [&](std::size_t g, std::size_t, Journal&) { starting(g); });
    groups.onEnd = [&](std::size_t, std::size_t t) {
      std::lock_guard<std::mutex> lock(m);
      ++ended;
      if (t == 3) ++groupsEnded;
    };
    runGroups(30, 8, window, groups, groups);
    EXPECT_EQ(groups.ended.size(), 30u * 4u);
    EXPECT_EQ(startedBesideFirst, window.tasks - 1) << window.groups << "/" << window.tasks;
    EXPECT_FALSE(tooMany);
    EXPECT_LT(farthestGroup, window.groups);
  }
}

TEST(OrderedGroups, ByGroupAGroupIsAppliedOnceAllItsTasksHaveEnded) {
  // Groups larger than the tasks window among them: the tasks of the group applied next are
  // not held back by it, and its output is applied only once every task of it has ended.
  const std::vector<std::size_t> sizes = {50, 3, 0, 20, 1, 7};
  std::vector<std::atomic<std::size_t>> ended(sizes.size());
  class Checked : public Groups {
   public:
    using Groups::Groups;
    std::function<void(std::size_t)> onApply;
    void apply(std::size_t g, std::size_t t, std::vector<Entry>& batch) override {
      onApply(g);
      Groups::apply(g, t, batch);
    }
  } groups(
      [&](std::size_t g, Journal& j) {
        j.append(0, std::to_string(g));
        ++ended[g];
        return sizes[g];
      },
      [&](std::size_t g, std::size_t, Journal& j) {
        j.append(0, std::to_string(g));
        ++ended[g];
      });
  groups.onApply = [&](std::size_t g) { EXPECT_EQ(ended[g].load(), sizes[g] + 1) << g; };
  for (int threads : {1, 4}) {
    groups.applied.clear();
    for (auto& e : ended) e = 0;
    runGroups(sizes.size(), threads, Window{2, 4}, groups, groups, Applied::ByGroup);
    EXPECT_EQ(groups.applied.size(), 50u + 3 + 20 + 1 + 7 + sizes.size());
  }
}

TEST(OrderedGroups, AFailingLeadEndsTheRunThere) {
  Groups groups(
      [](std::size_t g, Journal& j) -> std::size_t {
        j.append(0, std::to_string(g));
        if (g == 4) throw Stop{g};
        return 2;
      },
      [](std::size_t g, std::size_t t, Journal& j) {
        j.append(0, std::to_string(g) + "/" + std::to_string(t));
      });
  EXPECT_THROW(runGroups(10, 3, Window{4, 8}, groups, groups), Stop);
  std::vector<std::string> expected;
  for (std::size_t g = 0; g < 4; ++g)
    for (const char* task : {"", "/1", "/2"}) expected.push_back(std::to_string(g) + task);
  expected.push_back("4");
  EXPECT_EQ(groups.applied, expected);
}

TEST(OrderedRunner, NoTaskNoWork) {
  bool ran = false;
  runEach(
      0, 4, 4, [&](int, std::size_t, Journal&) { ran = true; }, [&](const Entry&) { ran = true; });
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace dravo::parallel
