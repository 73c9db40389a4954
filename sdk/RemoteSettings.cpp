/*
 * Keeps one process-wide settings object that readers reach through Current() and SetCurrent()
 * swaps out. The JSON kind gets its values from a file or over HTTP, and both routes end in
 * LoadText(), the single place that parses and stores them. Failures are logged and reported as
 * false, never thrown to the caller from a bad text, and LoadForRun() drops that result because an
 * object without values already makes each reader fall back.
 */
#include "sdk/RemoteSettings.h"

#include <limits>

#include "engine/Log.h"
#include "platform/Platform.h"

namespace sdk {

namespace {

// Answers nullopt to both lookups, so GetInt() and GetString() return the caller's fallback and
// Current() has an object to refer to before anything is installed.
class NoRemoteSettings final : public RemoteSettings {
 public:
  std::optional<int> Int(const std::string&) const override { return std::nullopt; }
  std::optional<std::string> String(const std::string&) const override { return std::nullopt; }
};

// A function-local static is built on first use, so a read during another file's static
// initialisation still finds a valid object.
std::unique_ptr<RemoteSettings>& Installed() {
  static std::unique_ptr<RemoteSettings> current = std::make_unique<NoRemoteSettings>();
  return current;
}

}  // namespace

const RemoteSettings& RemoteSettings::Current() {
  return *Installed();
}

// Null installs the empty settings again, which keeps the pointer non-null for Current(). The
// previous object is destroyed here, so a reference taken from Current() earlier must not be used
// afterwards.
void RemoteSettings::SetCurrent(std::unique_ptr<RemoteSettings> settings) {
  Installed() = settings ? std::move(settings) : std::make_unique<NoRemoteSettings>();
}

std::optional<int> JsonRemoteSettings::Int(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_number_integer()) return std::nullopt;
  // The parser stores non-negative integers as unsigned, so they are range-checked in that type
  // first. 4294967296 exceeds 2147483647 and yields nullopt, where a bare cast to int would give
  // 0.
  if (it->is_number_unsigned()) {
    const auto v = it->get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(v);
  }
  const auto v = it->get<int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<std::string> JsonRemoteSettings::String(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool JsonRemoteSettings::LoadText(const std::string& text, const std::string& source) {
  // The false argument turns parse exceptions off; broken text comes back as a discarded value
  // instead.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("The remote settings from " + source + " are not a JSON object; the defaults apply.");
    return false;
  }
  // The new object replaces the old one whole, so keys from an earlier load do not survive.
  values_ = std::move(doc);
  engine::Log::Info("Remote settings read from " + source + ".");
  return true;
}

bool JsonRemoteSettings::LoadFile(const platform::Platform& platform, const std::string& path) {
  if (!platform.FileExists(path)) {
    engine::Log::Info("No remote settings file; the defaults apply.");
    return false;
  }
  auto text = platform.ReadFile(path);
  if (!text) {
    engine::Log::Error("The remote settings file " + path + " cannot be read; the defaults apply.");
    return false;
  }
  return LoadText(*text, path);
}

bool JsonRemoteSettings::Fetch(platform::Platform& platform, const std::string& url) {
  if (!platform.NetworkReachable()) {
    engine::Log::Warning("No network: the remote settings were not fetched; the defaults apply.");
    return false;
  }
  const platform::HttpResponse r = platform.HttpRequest("GET", url, "", {{"Accept", "application/json"}});
  // A status of 0 means there is no HTTP status to log, so the error text is logged in its place.
  if (r.status != 200) {
    engine::Log::Warning("The remote settings could not be fetched (" +
                         (r.status ? "status " + std::to_string(r.status) : r.error) + "); the defaults apply.");
    return false;
  }
  return LoadText(r.body, "the remote settings address");
}

std::unique_ptr<JsonRemoteSettings> JsonRemoteSettings::LoadForRun(platform::Platform& platform,
                                                                   const std::string& url) {
  auto settings = std::make_unique<JsonRemoteSettings>();
  if (!url.empty())
    settings->Fetch(platform, url);
  else
    settings->LoadFile(platform, platform.DataDir() + "/" + kFileName);
  return settings;
}

}  // namespace sdk
