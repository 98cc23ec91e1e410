/*
 * Checks each port event against the state that Use sets and answers with the step to take. Follow
 * records a loss itself, but a kOpen step changes nothing: only Use ends the loss or the wait.
 */
#include "link/PortFollower.h"

#include <algorithm>
#include <filesystem>

namespace vodaraded {

void PortFollower::Use(const std::string& device, bool opened) {
  device_ = device;
  opened_ = opened;
  // A link of the user's own (/dev/board) is known by where it leads.
  std::error_code error;
  // When the path cannot be resolved this is empty, and a removal is then matched by name alone.
  node_ = opened ? std::filesystem::canonical(device, error).string() : std::string();
  lost_.reset();
  waiting_ = false;
  appeared_.clear();
}

PortFollower::Step PortFollower::Follow(const PortEvent& event) {
  using Action = Step::Action;
  const PortEntry& port = event.port;
  if (event.kind == PortEvent::Kind::kRemoved) {
    std::erase_if(appeared_, [&port](const PortEntry& seen) { return seen.node == port.node; });
    if (!opened_ || !(port.Names(device_) || (!node_.empty() && port.node == node_))) return {};
    opened_ = false;
    lost_ = port;
    return {Action::kClose, {}};
  }
  // After a loss only the same adapter counts, even under another node; a different one on the old
  // node does not.
  if (lost_ ? port.IsSameAdapter(*lost_) : !opened_ && port.Names(device_)) return {Action::kOpen, port.device};
  if (waiting_ && port.IsUsbAdapter()) {
    appeared_.push_back(port);
    return {Action::kSettle, {}};
  }
  return {};
}

std::optional<PortEntry> PortFollower::Settled() const {
  // With two candidates there is no telling which was meant, so neither is taken.
  if (!waiting_ || appeared_.size() != 1) return std::nullopt;
  return appeared_.front();
}

}  // namespace vodaraded
