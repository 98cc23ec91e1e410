#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <type_traits>

#include "link/LinkSink.h"
#include "link/SerialLink.h"
#include "session/Sequence.h"

namespace vodaraded {

// The one thread that runs board sequences, so the window keeps painting
// while the board is slow. A sequence is any callable
//   Result (SerialLink&, std::stop_token, const SequenceProgress&)
// and its result comes back to the thread that made the worker, by a queued
// signal, where `done` gets it. While a sequence runs the link is the
// worker's: nothing else may touch it until `done` has been called. The
// thread starts with the first sequence.
//
// While the worker lives, the link reports through it: a completed line
// becomes LineArrived(), and a failure reported on the worker thread reaches
// `errors` on the owning thread while the worker waits, one at a time, as if
// it had been reported there.
class SequenceWorker final : public QObject, public LinkSink {
  Q_OBJECT
 public:
  SequenceWorker(SerialLink& link, LinkSink& errors, QObject* parent = nullptr);
  SequenceWorker(const SequenceWorker&) = delete;
  SequenceWorker& operator=(const SequenceWorker&) = delete;
  // Stops a running sequence and waits for it; its `done` still runs.
  ~SequenceWorker() override;

  // Starts `sequence` on the worker thread unless one is running. It works
  // on what it captured, never on state the owning thread uses meanwhile.
  template <typename Sequence, typename Done>
  bool Start(Sequence sequence, Done done);

  // From Start until the sequence's `done` has been called.
  bool Busy() const { return busy_; }
  // Asks the running sequence to end at its next safe point.
  void Cancel();
  // Cancels, stops waiting for messages (a message box still open stays
  // open, later ones are dropped), waits until the sequence has returned and
  // calls its `done` at once. Never waits on the owning thread's event loop,
  // so a window may call it while closing.
  void StopAndWait();

  // On the worker thread through the owning one, on that one at once.
  void Report(const LinkFailure& failure) override;

 signals:
  // On the owning thread: how far the running sequence has got.
  void Progressed(int done, int total);
  // On the owning thread: the link completed a line.
  void LineArrived();
  // Emitted on the worker thread; the owning thread receives them queued.
  void JobReturned(QPrivateSignal);
  void ProgressChanged(QPrivateSignal);
  void LineCompleted(QPrivateSignal);
  void FailureReported(QPrivateSignal);

 private:
  using Delivery = std::function<void()>;
  using Job = std::function<Delivery(SerialLink&, std::stop_token, const SequenceProgress&)>;
  struct Failure {
    LinkFailure failure;
    bool shown = false;
  };

  bool StartJob(Job job);
  void Serve(std::stop_token quit);
  // On the owning thread, once a job has returned.
  void Deliver();
  void ShowFailures();

  SerialLink& link_;
  LinkSink& errors_;
  bool busy_ = false;  // owning thread only

  // Everything below is shared with the worker thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  Job job_;               // handed over, not yet taken by the thread
  bool running_ = false;  // from hand-over until the job has returned
  Delivery delivery_;     // a returned job's result, for Deliver
  std::stop_source stop_;
  bool abandoned_ = false;  // StopAndWait: the owning thread shows no more messages
  std::deque<std::shared_ptr<Failure>> failures_;
  std::atomic<int> progress_{0}, total_{0};

  std::jthread thread_;  // from the first sequence on; last, so it ends first
};

template <typename Sequence, typename Done>
bool SequenceWorker::Start(Sequence sequence, Done done) {
  using Result = std::invoke_result_t<Sequence&, SerialLink&, std::stop_token, const SequenceProgress&>;
  return StartJob([sequence = std::move(sequence), done = std::move(done)](
                      SerialLink& link, std::stop_token stop, const SequenceProgress& progress) mutable -> Delivery {
    auto result = std::make_shared<Result>(sequence(link, std::move(stop), progress));
    return [done, result] { done(std::move(*result)); };
  });
}

}  // namespace vodaraded
