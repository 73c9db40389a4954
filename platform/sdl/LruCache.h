// A small least-recently-used cache for textures: a hit moves the entry to
// the front; inserting beyond the limit drops the entry unused the longest,
// handing it to `onEvict` so the texture behind it is freed.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace platform::sdl {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruCache {
 public:
  using Evict = std::function<void(Value&)>;

  LruCache(size_t limit, Evict onEvict) : limit_(limit > 0 ? limit : 1), onEvict_(std::move(onEvict)) {}
  ~LruCache() { Clear(); }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The value for `key`, marked as just used; nullptr when absent.
  Value* Find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }

  // Inserts (or replaces) and returns the stored value.
  Value& Put(const Key& key, Value value) {
    if (auto it = index_.find(key); it != index_.end()) {
      if (onEvict_) onEvict_(it->second->second);
      order_.erase(it->second);
      index_.erase(it);
    }
    while (order_.size() >= limit_) {
      auto& last = order_.back();
      if (onEvict_) onEvict_(last.second);
      index_.erase(last.first);
      order_.pop_back();
    }
    order_.emplace_front(key, std::move(value));
    index_.emplace(key, order_.begin());
    return order_.front().second;
  }

  // Drops every entry whose key matches.
  template <typename Pred>
  void EraseIf(Pred pred) {
    for (auto it = order_.begin(); it != order_.end();) {
      if (!pred(it->first)) {
        ++it;
        continue;
      }
      if (onEvict_) onEvict_(it->second);
      index_.erase(it->first);
      it = order_.erase(it);
    }
  }

  void Clear() {
    if (onEvict_)
      for (auto& entry : order_) onEvict_(entry.second);
    order_.clear();
    index_.clear();
  }

  size_t Size() const { return order_.size(); }

 private:
  using Entry = std::pair<Key, Value>;
  size_t limit_;
  Evict onEvict_;
  std::list<Entry> order_;
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace platform::sdl
