#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/Clock.h"
#include "link/LinkSink.h"
#include "registers/RegisterTable.h"

namespace vodaraded::test {

// Collects the failures the link reports.
struct RecordingSink final : LinkSink {
  std::vector<LinkFailure> messages;
  void Report(const LinkFailure& failure) override { messages.push_back(failure); }
};

// Real time that skips the board's fixed pauses: it records them instead,
// in milliseconds. For tests on a real line that need not wait them out;
// the polls' waits it waits as they come.
struct RecordingClock final : Clock {
  std::vector<int> waits;
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void Sleep(std::chrono::microseconds duration) override {
    waits.push_back(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()));
  }
  void SleepUntil(TimePoint when) override { std::this_thread::sleep_until(when); }
};

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Holds a worker thread at a point the test chooses, so a test can act
// while a sequence is half done: hooks call Pass(), and the pass that
// Arm() names blocks until Release(), or for at most kLongest, so that a
// test that waits for the held thread fails instead of hanging. Every
// other pass goes straight on.
class HoldPoint {
 public:
  HoldPoint() = default;
  HoldPoint(const HoldPoint&) = delete;
  HoldPoint& operator=(const HoldPoint&) = delete;
  ~HoldPoint() { Release(); }

  // The nth pass from now on (1 = the next) blocks.
  void Arm(int nth);
  void Pass();
  // The worker is waiting in the armed pass.
  bool Held() const;
  void Release();
  // A hold ended because nobody released it.
  bool TimedOut() const;

  static constexpr std::chrono::seconds kLongest{5};

 private:
  mutable std::mutex mutex_;
  std::condition_variable released_;
  int passesLeft_ = 0;  // 0: not armed
  bool held_ = false;
  bool timedOut_ = false;
};

// Registers 1..27 with values that differ from one seed to the next.
RegisterTable SampleTable(int seed);

std::string ReadFile(const std::filesystem::path& path);
// The bytes a write of the table's registers 1..count puts on the line.
std::string WriteStream(const RegisterTable& table, int count = kRegisterCount);
// The bytes a write of the chosen registers puts on the line.
std::string WriteStream(const RegisterTable& table, const RegisterMask& which);
void WriteFile(const std::filesystem::path& path, const std::string& text);

}  // namespace vodaraded::test

namespace vodaraded::test {

// The far end of a pseudo-terminal, for tests that need exact bytes on the
// line rather than a board's answers.
class PtyPeer {
 public:
  PtyPeer();
  ~PtyPeer();
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;
  const std::string& DevicePath() const { return path_; }
  void Send(const std::string& bytes);
  // Everything the link has written so far.
  std::string Drain();
  // Drops the line: the link's reads and writes fail from now on.
  void HangUp();
  // Takes the exclusive lock a link takes, so no link can open the device.
  void HoldExclusively();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

}  // namespace vodaraded::test
