// A fixed set of database connections shared by the request threads: a
// request takes one, uses it alone, and hands it back.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace leaderboard {

template <class Connection>
class Pool {
 public:
  class Lease {
   public:
    Lease(Pool* pool, std::unique_ptr<Connection> c) : pool_(pool), c_(std::move(c)) {}
    Lease(Lease&&) = default;
    ~Lease() {
      if (c_) pool_->Give(std::move(c_));
    }
    Connection* operator->() const { return c_.get(); }
    Connection& operator*() const { return *c_; }

   private:
    Pool* pool_;
    std::unique_ptr<Connection> c_;
  };

  void Add(std::unique_ptr<Connection> c) { Give(std::move(c)); }

  Lease Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !free_.empty(); });
    auto c = std::move(free_.back());
    free_.pop_back();
    return Lease(this, std::move(c));
  }

  // Every connection, for closing them; only when no request runs.
  std::vector<std::unique_ptr<Connection>>& All() { return free_; }

 private:
  void Give(std::unique_ptr<Connection> c) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      free_.push_back(std::move(c));
    }
    ready_.notify_one();
  }
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::unique_ptr<Connection>> free_;
};

}  // namespace leaderboard
