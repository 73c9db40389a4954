// The remote-settings service: numbers and texts by key, kept on a server so
// that they can change without a new build. The game reads it through
// `RemoteSettings::Current()`; a key the service does not hold (or holds
// with another type) reads as the caller's default.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace platform {
class Platform;
}

namespace sdk {

class RemoteSettings {
 public:
  virtual ~RemoteSettings() = default;
  virtual std::optional<int> Int(const std::string& key) const = 0;
  virtual std::optional<std::string> String(const std::string& key) const = 0;

  int GetInt(const std::string& key, int fallback) const { return Int(key).value_or(fallback); }
  std::string GetString(const std::string& key, const std::string& fallback) const {
    return String(key).value_or(fallback);
  }

  // The service of this run; one that holds nothing until another is set.
  static const RemoteSettings& Current();
  static void SetCurrent(std::unique_ptr<RemoteSettings> settings);
};

// The stand-in: one JSON object of values, read at start-up from
// "remote-settings.json" in the data folder, or, when an address is set,
// fetched from it over HTTP. A missing or broken source is logged and
// leaves no values, so every reader gets its default.
class JsonRemoteSettings : public RemoteSettings {
 public:
  static constexpr const char* kFileName = "remote-settings.json";

  std::optional<int> Int(const std::string& key) const override;
  std::optional<std::string> String(const std::string& key) const override;

  // Takes the values of a JSON object; false (values unchanged) for any
  // other text. `source` names it in the log.
  bool LoadText(const std::string& text, const std::string& source);
  // Reads the file of the data folder; false when it is absent or broken.
  bool LoadFile(const platform::Platform& platform, const std::string& path);
  // Fetches the object with a GET; false when offline, on a failed request,
  // a status other than 200 or a broken body.
  bool Fetch(platform::Platform& platform, const std::string& url);

  // The start-up of a run: from `url` when it is set, otherwise from the
  // data folder's file.
  static std::unique_ptr<JsonRemoteSettings> LoadForRun(platform::Platform& platform, const std::string& url);

 private:
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace sdk
