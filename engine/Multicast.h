// A multicast callback: handlers are added, each gets an id, and one call
// runs them all in the order they were added.
//
// A handler may add or remove handlers, itself included, while it runs: a
// handler removed during a call is not run later in that call, one added
// during a call runs from the next call on, and a handler that removes itself
// finishes safely (the call keeps it alive until it returns).
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Multicast {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler handler) {
    handlers_.push_back({nextId_, std::make_shared<Handler>(std::move(handler))});
    return nextId_++;
  }
  // Removing an id that is not subscribed does nothing.
  void Remove(int id) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; }),
                    handlers_.end());
  }
  void Clear() { handlers_.clear(); }
  bool Contains(int id) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
  }
  size_t Count() const { return handlers_.size(); }
  bool Empty() const { return handlers_.empty(); }

  void operator()(Args... args) const {
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot)
      if (Contains(e.id) && *e.handler) (*e.handler)(args...);
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Handler> handler;
  };
  std::vector<Entry> handlers_;
  int nextId_ = 1;
};

}  // namespace engine
