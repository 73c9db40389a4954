// A small least-recently-used cache for textures: a hit moves the entry to
// the front; inserting beyond the limits drops the entries unused the
// longest, handing each to `onEvict` so the texture behind it is freed.
// Two limits: a count, and the bytes the entries hold (each Put says what
// its value holds), so a few large pictures cannot fill the memory that a
// count meant for small ones allows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <limits>
#include <list>
#include <unordered_map>
#include <utility>

namespace platform::sdl {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruCache {
 public:
  using Evict = std::function<void(Value&)>;

  LruCache(size_t limit, Evict onEvict, size_t byteLimit = std::numeric_limits<size_t>::max())
      : limit_(limit > 0 ? limit : 1), byteLimit_(byteLimit), onEvict_(std::move(onEvict)) {}
  ~LruCache() { Clear(); }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The value for `key`, marked as just used; nullptr when absent.
  Value* Find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->value;
  }

  // Inserts (or replaces) and returns the stored value, which holds `bytes`.
  // The entries unused the longest go until both limits hold with it; one
  // value larger than the byte limit is kept alone.
  Value& Put(const Key& key, Value value, size_t bytes = 0) {
    if (auto it = index_.find(key); it != index_.end()) Drop(it->second);
    while (!order_.empty() && (order_.size() >= limit_ || bytes > byteLimit_ - std::min(bytes_, byteLimit_)))
      Drop(std::prev(order_.end()));
    order_.push_front(Entry{key, std::move(value), bytes});
    index_.emplace(key, order_.begin());
    bytes_ += bytes;
    return order_.front().value;
  }

  // Drops every entry whose key matches.
  template <typename Pred>
  void EraseIf(Pred pred) {
    for (auto it = order_.begin(); it != order_.end();) {
      auto next = std::next(it);
      if (pred(it->key)) Drop(it);
      it = next;
    }
  }

  void Clear() {
    if (onEvict_)
      for (auto& entry : order_) onEvict_(entry.value);
    order_.clear();
    index_.clear();
    bytes_ = 0;
  }

  size_t Size() const { return order_.size(); }
  // What the entries hold, as their Puts said.
  size_t Bytes() const { return bytes_; }

 private:
  struct Entry {
    Key key;
    Value value;
    size_t bytes;
  };
  using Iterator = typename std::list<Entry>::iterator;

  void Drop(Iterator it) {
    if (onEvict_) onEvict_(it->value);
    bytes_ -= it->bytes;
    index_.erase(it->key);
    order_.erase(it);
  }

  size_t limit_;
  size_t byteLimit_;
  size_t bytes_ = 0;
  Evict onEvict_;
  std::list<Entry> order_;
  std::unordered_map<Key, Iterator, Hash> index_;
};

}  // namespace platform::sdl
