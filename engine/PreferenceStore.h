// The key-value preference store: ints, floats and strings by key, kept in one
// file of the player's data folder. Setting a key gives it the new type.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace platform {
class Platform;
}

namespace engine {

class PreferenceStore {
 public:
  using Value = std::variant<int, float, std::string>;

  // The store of the running game.
  static PreferenceStore& Get();

  // Loads the file at `path`. A missing file gives an empty store; a damaged
  // one is renamed aside with a warning and the store starts empty.
  void Open(platform::Platform* platform, const std::string& path);
  // Forgets everything and the file (tests).
  void Reset();
  bool IsOpen() const { return platform_ != nullptr; }
  const std::string& Path() const { return path_; }

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes the file atomically. Returns false (and logs) when it failed.
  bool Save();
  bool Dirty() const { return dirty_; }

  const std::map<std::string, Value>& All() const { return values_; }

  // The file text for the current values, and the parser for one.
  std::string Serialize() const;
  static std::optional<std::map<std::string, Value>> Parse(const std::string& text);

 private:
  platform::Platform* platform_ = nullptr;
  std::string path_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

inline PreferenceStore& Prefs() { return PreferenceStore::Get(); }

}  // namespace engine
