// The key-value preference store: ints, floats and strings by key, kept in one
// file of the player's data folder. Setting a key gives it the new type.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace platform {
class Platform;
}

namespace engine {

class PreferenceStore {
 public:
  using Value = std::variant<int, float, std::string>;

  // The store of the running game.
  static PreferenceStore& Get();

  // Loads the file at `path`. A missing file gives an empty store. Entries
  // that do not read as their section's type are dropped, each with a
  // warning naming it; a file that is not a JSON object at all is renamed
  // aside (under a name no other file has) with a warning and the store
  // starts empty. Leftovers of writes that a kill cut short are removed.
  void Open(platform::Platform* platform, const std::string& path);
  // Forgets everything and the file (tests).
  void Reset();
  bool IsOpen() const { return platform_ != nullptr; }
  const std::string& Path() const { return path_; }
  platform::Platform* GetPlatform() const { return platform_; }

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
  // In write-behind mode the write is only requested: the frame loop hands
  // the store's text to a writer thread once per frame (EndFrame), so the
  // many small saves of play cost the frame nothing.
  bool Save();
  bool Dirty() const { return dirty_; }

  // Runs on the main thread just before the values are taken for a write
  // (each save handed to the writer, each direct write), so whoever keeps
  // state outside the store can put the same moment's state in it: every
  // file written is then one moment of the game.
  std::function<void()> beforeWrite;

  // Write-behind mode (on while the frame loop runs). Turning it off waits
  // for the writer and writes any requested save at once; it returns whether
  // it wrote. On a platform without threads there is no writer: EndFrame
  // writes the frame's one save itself.
  bool SetWriteBehind(bool on);
  bool WriteBehind() const { return writeBehind_; }
  // Once per frame: hands a requested save to the writer (or, without
  // threads, writes it); reports the writer's failures in the log.
  void EndFrame();
  // Waits until the writer has written everything handed to it.
  void WaitForWriter();

  ~PreferenceStore();

  const std::map<std::string, Value>& All() const { return values_; }

  // The file text for the current values, and the parser for one. Parse
  // gives nullopt only for a text that is not a JSON object (or nests deeper
  // than any store does); entries it had to drop are described in `dropped`.
  std::string Serialize() const;
  static std::optional<std::map<std::string, Value>> Parse(const std::string& text,
                                                           std::vector<std::string>* dropped = nullptr);

 private:
  platform::Platform* platform_ = nullptr;
  std::string path_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;

  bool WriteNow();
  void RunBeforeWrite();
  bool inBeforeWrite_ = false;
  void WriterLoop();
  void StopWriter();
  bool writeBehind_ = false;
  bool saveRequested_ = false;
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool writing_ = false;
  std::optional<std::string> pendingText_;  // newest text waiting to be written
  bool stopWriter_ = false;
  std::vector<std::string> writerErrors_;
};

inline PreferenceStore& Prefs() { return PreferenceStore::Get(); }

}  // namespace engine
