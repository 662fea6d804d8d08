/*
 * Tests the hotplug monitor loop by feeding it scripted enumeration results through MonitorHooks.
 * It then checks the events appended to a HotplugLog, how often a repaint is requested and how
 * long each sleep lasts. ScriptedMonitor hands out one poll per enumerate call and clears the
 * shared run flag from the sleep hook once the script is used up, so hotplug_monitor returns after
 * the last poll. Both hooks also probe the log mutex to record whether it is held during
 * enumeration or sleep. Further tests cover diff_pairs ordering and the log's counting and
 * clearing helpers.
 */
#include "hotplug/monitor.h"

#include <gtest/gtest.h>

#include <deque>

namespace varnokt {
namespace {

// Only vid and pid are set; every other field keeps its default, since the monitor's diffing
// compares pairs.
UsbDevice dev(std::uint16_t vid, std::uint16_t pid) {
  UsbDevice d;
  d.vid = vid;
  d.pid = pid;
  return d;
}

using Poll = std::vector<UsbDevice>;
constexpr auto C = HotplugKind::Connected;
constexpr auto D = HotplugKind::Disconnected;

// Runs the monitor over scripted polls; it stops after the last one by
// clearing the run flag from inside the fake sleep.
struct ScriptedMonitor {
  std::deque<Poll> polls;
  std::shared_ptr<RunFlag> run = std::make_shared<RunFlag>();
  std::shared_ptr<HotplugLog> log = std::make_shared<HotplugLog>();
  int repaints = 0;
  std::vector<std::size_t> events_at_repaint;
  std::vector<std::chrono::milliseconds> sleeps;
  bool lock_held_outside = false;

  void run_all() {
    MonitorHooks hooks;
    hooks.enumerate = [&] {
      // try_lock fails while the mutex is held; on success the comma expression unlocks it again
      // and yields false, so the flag turns true only if the lock was held during the call.
      lock_held_outside |= !log->mutex.try_lock() || (log->mutex.unlock(), false);
      // Precondition: a poll is queued. The sleep hook stops the run as soon as the deque empties,
      // so enumerate is not reached again.
      Poll p = std::move(polls.front());
      polls.pop_front();
      return p;
    };
    hooks.sleep = [&](std::chrono::milliseconds d) {
      lock_held_outside |= !log->mutex.try_lock() || (log->mutex.unlock(), false);
      sleeps.push_back(d);
      // Clearing running after the last poll is consumed ends the loop at its next check, so each
      // scripted poll is followed by exactly one sleep.
      if (polls.empty()) {
        std::scoped_lock lock(run->mutex);
        run->running = false;
      }
    };
    hooks.request_repaint = [&] {
      ++repaints;
      // The log size at each repaint shows whether the poll's events were appended before the
      // repaint was requested.
      events_at_repaint.push_back(events_snapshot(*log).size());
    };
    hotplug_monitor(run, log, hooks);
  }
};

TEST(HotplugMonitor, ReportsChangesAfterTheFirstSet) {
  ScriptedMonitor m;
  // The first poll is only the baseline. Poll 3 adds 3:3 (1 event). Poll 4 drops 2:2 and counts
  // the doubled 3:3 as one pair (2 events). Poll 5 connects 4:4 before disconnecting 3:3 (4
  // events). That gives three repaints, at sizes 1, 2 and 4.
  m.polls = {{dev(1, 1), dev(2, 2)},
             {dev(1, 1), dev(2, 2)},             // nothing changed
             {dev(1, 1), dev(2, 2), dev(3, 3)},  // one arrived
             {dev(1, 1), dev(3, 3), dev(3, 3)},  // one left; a twin of 3 is still one pair
             {dev(1, 1), dev(4, 4)}};            // one left and one arrived in the same poll
  m.run_all();
  EXPECT_EQ(events_snapshot(*m.log),
            (std::vector<HotplugEvent>{{3, 3, C}, {2, 2, D}, {4, 4, C}, {3, 3, D}}));
  EXPECT_EQ(m.repaints, 3);  // only polls that found changes
  EXPECT_EQ(m.events_at_repaint, (std::vector<std::size_t>{1, 2, 4}));  // repaint after the append
  // Five polls give five sleeps of 2000 ms each.
  EXPECT_EQ(m.sleeps, std::vector<std::chrono::milliseconds>(5, std::chrono::milliseconds(2000)));
  EXPECT_FALSE(m.lock_held_outside);
}

TEST(HotplugMonitor, FailedEnumerationLooksLikeAnEmptyMachine) {
  ScriptedMonitor m;
  // An empty poll reads as every device gone: the first is the baseline, then 5:6 connects,
  // disconnects and connects again.
  m.polls = {{}, {dev(5, 6)}, {}, {dev(5, 6)}};
  m.run_all();
  EXPECT_EQ(events_snapshot(*m.log), (std::vector<HotplugEvent>{{5, 6, C}, {5, 6, D}, {5, 6, C}}));
}

TEST(HotplugMonitor, StopsWhenTheRunFlagIsClear) {
  ScriptedMonitor m;
  m.polls = {{dev(1, 1)}};
  { std::scoped_lock lock(m.run->mutex); m.run->running = false; }
  m.run_all();
  EXPECT_TRUE(m.sleeps.empty());
}

TEST(DiffPairs, ConnectedGroupComesFirst) {
  // Old {1:1, 2:2} against new {2:2, 3:3, 0:9} gives two connects (3:3 and 0:9, their order not
  // checked) and then the disconnect of 1:1.
  const auto batch = diff_pairs({{1, 1}, {2, 2}}, {{2, 2}, {3, 3}, {0, 9}});
  ASSERT_EQ(batch.size(), 3u);
  EXPECT_EQ(batch[0].kind, C);
  EXPECT_EQ(batch[1].kind, C);
  EXPECT_EQ(batch[2], (HotplugEvent{1, 1, D}));
  EXPECT_TRUE(diff_pairs({{1, 1}}, {{1, 1}}).empty());
}

TEST(HotplugLogCounts, CountBothKindsAndClear) {
  HotplugLog log;
  append_events(log, {{1, 1, C}, {1, 1, D}, {2, 2, C}});
  EXPECT_EQ(count_events(log).connected, 2u);
  EXPECT_EQ(count_events(log).disconnected, 1u);
  // After clearing, only events appended later show up in the snapshot.
  clear_events(log);
  append_events(log, {{3, 3, D}});
  EXPECT_EQ(events_snapshot(log), (std::vector<HotplugEvent>{{3, 3, D}}));
  EXPECT_EQ(hotplug_kind_text(C), "CONNECTED");
  EXPECT_EQ(hotplug_kind_text(D), "DISCONNECTED");
}

}  // namespace
}  // namespace varnokt
