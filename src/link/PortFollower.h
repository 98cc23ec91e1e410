#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/PortListing.h"

namespace vodaraded {

// What becomes of the port in use as adapters come and go: the adapter in
// use is noticed leaving and coming back, and a program that started
// without a usable port takes the one adapter that appears.
class PortFollower {
 public:
  // From now on the port in use is `device`, opened or not. This ends any
  // wait for an adapter.
  void Use(const std::string& device, bool opened);
  // The port in use is none the user meant: the one adapter that appears
  // next is to be taken.
  void WaitForAdapter() { waiting_ = true; }

  struct Step {
    enum class Action {
      kNone,
      kClose,   // the adapter in use is gone
      kOpen,    // it, or the one that was named, is back: open `device`
      kSettle,  // an adapter appeared while waiting: see Settled once no more come
    };
    Action action = Action::kNone;
    std::string device;
    bool operator==(const Step&) const = default;
  };
  Step Follow(const PortEvent& event);
  // Once the events have settled: the adapter to take, when exactly one
  // appeared while waiting and is still there.
  std::optional<PortEntry> Settled() const;

  bool Disconnected() const { return lost_.has_value(); }


 private:
  std::string device_;
  std::string node_;  // where device_ led when it was opened
  bool opened_ = false;
  std::optional<PortEntry> lost_;
  bool waiting_ = false;
  std::vector<PortEntry> appeared_;
};

}  // namespace vodaraded
