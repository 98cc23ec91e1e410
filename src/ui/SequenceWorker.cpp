#include "ui/SequenceWorker.h"

namespace vodaraded {

// Every hand-over between the two threads goes through mutex_; the queued
// signals only say that there is something to take. So the order of the
// two threads' work is visible to a race checker as well, which does not
// see inside Qt's event queue.

SequenceWorker::SequenceWorker(SerialLink& link, LinkSink& errors, QObject* parent)
    : QObject(parent), link_(link), errors_(errors) {
  connect(this, &SequenceWorker::JobReturned, this, &SequenceWorker::Deliver, Qt::QueuedConnection);
  connect(this, &SequenceWorker::ProgressChanged, this, [this] { emit Progressed(progress_.load(), total_.load()); },
          Qt::QueuedConnection);
  connect(this, &SequenceWorker::LineCompleted, this, &SequenceWorker::LineArrived, Qt::QueuedConnection);
  connect(this, &SequenceWorker::FailureReported, this, &SequenceWorker::ShowFailures, Qt::QueuedConnection);
  link_.SetLineCompleted([this] { emit LineCompleted(QPrivateSignal{}); });
  link_.SetErrorSink(*this);
}

SequenceWorker::~SequenceWorker() {
  StopAndWait();
  if (thread_.joinable()) {
    {
      // Under the lock, so the thread cannot miss it between its check and
      // its wait.
      std::lock_guard lock(mutex_);
      thread_.request_stop();
    }
    changed_.notify_all();
    thread_.join();
  }
  link_.SetLineCompleted({});
  link_.SetErrorSink(errors_);
}

bool SequenceWorker::StartJob(Job job) {
  if (busy_) return false;
  busy_ = true;
  {
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
    running_ = true;
    stop_ = std::stop_source();
    abandoned_ = false;
    progress_ = 0;
    total_ = 0;
    // The thread starts with the first sequence, so a window that never
    // runs one never has it. Under the lock, so thread_ is set before the
    // thread takes its first job and reads it.
    if (!thread_.joinable()) thread_ = std::jthread([this](std::stop_token quit) { Serve(std::move(quit)); });
  }
  changed_.notify_all();
  return true;
}

void SequenceWorker::Cancel() {
  std::lock_guard lock(mutex_);
  stop_.request_stop();
}

void SequenceWorker::StopAndWait() {
  if (!busy_) return;
  {
    std::unique_lock lock(mutex_);
    abandoned_ = true;
    failures_.clear();
    stop_.request_stop();
    changed_.notify_all();
    changed_.wait(lock, [this] { return !running_; });
  }
  Deliver();
}

void SequenceWorker::Serve(std::stop_token quit) {
  for (;;) {
    Job job;
    std::stop_token stop;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return job_ || quit.stop_requested(); });
      if (!job_) return;
      job = std::exchange(job_, nullptr);
      stop = stop_.get_token();
    }
    SequenceProgress progress = [this](int done, int total) {
      total_ = total;
      progress_ = done;
      emit ProgressChanged(QPrivateSignal{});
    };
    Delivery delivery = job(link_, std::move(stop), progress);
    {
      std::lock_guard lock(mutex_);
      delivery_ = std::move(delivery);
      running_ = false;
    }
    changed_.notify_all();
    emit JobReturned(QPrivateSignal{});
  }
}

void SequenceWorker::Deliver() {
  Delivery delivery;
  {
    std::lock_guard lock(mutex_);
    if (running_ || !delivery_) return;
    delivery = std::exchange(delivery_, nullptr);
  }
  // Not busy any more before `done` runs, so it may start the next one.
  busy_ = false;
  delivery();
}

void SequenceWorker::Report(const LinkFailure& reported) {
  if (std::this_thread::get_id() != thread_.get_id()) {
    errors_.Report(reported);
    return;
  }
  auto failure = std::make_shared<Failure>(Failure{reported});
  {
    std::lock_guard lock(mutex_);
    if (abandoned_) return;
    failures_.push_back(failure);
  }
  emit FailureReported(QPrivateSignal{});
  // The sequence goes on once the message has been seen, as it would on the
  // owning thread; StopAndWait ends the wait.
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return failure->shown || abandoned_; });
}

void SequenceWorker::ShowFailures() {
  for (;;) {
    std::shared_ptr<Failure> failure;
    {
      std::lock_guard lock(mutex_);
      if (failures_.empty()) return;
      failure = failures_.front();
      failures_.pop_front();
    }
    errors_.Report(failure->failure);
    {
      std::lock_guard lock(mutex_);
      failure->shown = true;
    }
    changed_.notify_all();
  }
}

}  // namespace vodaraded
