#include "engine/PreferenceStore.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/Platform.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {
// JSON has no NaN nor infinities (the writer would put null, which the
// reader rejects); they are written as these names instead.
const char* NonFiniteName(float f) { return std::isnan(f) ? "NaN" : (f > 0 ? "Infinity" : "-Infinity"); }
std::optional<float> NonFiniteValue(const std::string& name) {
  if (name == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (name == "Infinity") return std::numeric_limits<float>::infinity();
  if (name == "-Infinity") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}
}  // namespace

PreferenceStore& PreferenceStore::Get() {
  static PreferenceStore store;
  return store;
}

void PreferenceStore::Open(platform::Platform* platform, const std::string& path) {
  platform_ = platform;
  path_ = path;
  values_.clear();
  dirty_ = false;
  if (!platform_->FileExists(path_)) return;
  auto text = platform_->ReadFile(path_);
  std::optional<std::map<std::string, Value>> parsed;
  if (text) parsed = Parse(*text);
  if (parsed) {
    values_ = std::move(*parsed);
    return;
  }
  const std::string aside = path_ + ".damaged-" + std::to_string(platform_->LocalClockTicks());
  if (platform_->RenameFile(path_, aside))
    Log::Warning("The preference store " + path_ + " could not be read; it was set aside as " + aside +
                 " and the game starts with an empty store.");
  else
    Log::Warning("The preference store " + path_ +
                 " could not be read nor set aside; the game starts with an empty store.");
}

void PreferenceStore::Reset() {
  platform_ = nullptr;
  path_.clear();
  values_.clear();
  dirty_ = false;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return defaultValue;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  values_[key] = value;
  dirty_ = true;
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
  values_[key] = value;
  dirty_ = true;
}
void PreferenceStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  dirty_ = true;
}
bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }
void PreferenceStore::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}
void PreferenceStore::DeleteAll() {
  values_.clear();
  dirty_ = true;
}

std::string PreferenceStore::Serialize() const {
  Json ints = Json::object(), floats = Json::object(), strings = Json::object();
  for (const auto& [k, v] : values_) {
    if (auto* i = std::get_if<int>(&v))
      ints[k] = *i;
    else if (auto* f = std::get_if<float>(&v))
      floats[k] = std::isfinite(*f) ? Json(*f) : Json(NonFiniteName(*f));
    else
      strings[k] = std::get<std::string>(v);
  }
  Json doc = Json::object();
  doc["format"] = 1;
  doc["ints"] = std::move(ints);
  doc["floats"] = std::move(floats);
  doc["strings"] = std::move(strings);
  // Invalid UTF-8 in a string must not make the save fail.
  return doc.dump(1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::map<std::string, PreferenceStore::Value>> PreferenceStore::Parse(const std::string& text) {
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  std::map<std::string, Value> out;
  auto section = [&](const char* name) -> const Json* {
    auto it = doc.find(name);
    if (it == doc.end()) return nullptr;
    return it->is_object() ? &*it : nullptr;
  };
  const Json* ints = section("ints");
  const Json* floats = section("floats");
  const Json* strings = section("strings");
  if (!ints || !floats || !strings) return std::nullopt;
  for (auto it = ints->begin(); it != ints->end(); ++it) {
    if (!it->is_number_integer()) return std::nullopt;
    // Above INT64_MAX the signed read would wrap around.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
    const auto v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    out[it.key()] = static_cast<int>(v);
  }
  for (auto it = floats->begin(); it != floats->end(); ++it) {
    if (it->is_string()) {
      const auto f = NonFiniteValue(it->get<std::string>());
      if (!f) return std::nullopt;
      out[it.key()] = *f;
      continue;
    }
    if (!it->is_number()) return std::nullopt;
    out[it.key()] = it->get<float>();
  }
  for (auto it = strings->begin(); it != strings->end(); ++it) {
    if (!it->is_string()) return std::nullopt;
    out[it.key()] = it->get<std::string>();
  }
  return out;
}

PreferenceStore::~PreferenceStore() { StopWriter(); }

bool PreferenceStore::WriteNow() {
  if (!platform_) return false;
  std::string error;
  if (!platform_->WriteFileAtomic(path_, Serialize(), &error)) {
    Log::Error("The preference store could not be saved to " + path_ + ": " + error);
    return false;
  }
  dirty_ = false;
  return true;
}

bool PreferenceStore::Save() {
  if (!platform_) return false;
  if (writeBehind_) {
    saveRequested_ = true;
    return true;
  }
  return WriteNow();
}

bool PreferenceStore::SetWriteBehind(bool on) {
  if (on == writeBehind_) return false;
  if (on) {
    writeBehind_ = true;
    stopWriter_ = false;
    writer_ = std::thread([this] { WriterLoop(); });
    return false;
  }
  StopWriter();
  writeBehind_ = false;
  for (auto& e : writerErrors_) Log::Error(e);
  writerErrors_.clear();
  if (!saveRequested_) return false;
  saveRequested_ = false;
  WriteNow();
  return true;
}

void PreferenceStore::StopWriter() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopWriter_ = true;
  }
  wake_.notify_all();
  writer_.join();
}

void PreferenceStore::EndFrame() {
  if (!writeBehind_) return;
  std::vector<std::string> errors;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    errors.swap(writerErrors_);
    if (saveRequested_ && platform_) {
      pendingText_ = Serialize();
      saveRequested_ = false;
      dirty_ = false;
    }
  }
  wake_.notify_all();
  for (auto& e : errors) Log::Error(e);
}

void PreferenceStore::WaitForWriter() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return !writing_ && !pendingText_.has_value(); });
}

void PreferenceStore::WriterLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopWriter_ || pendingText_.has_value(); });
    if (pendingText_) {
      std::string text = std::move(*pendingText_);
      pendingText_.reset();
      const std::string path = path_;
      platform::Platform* p = platform_;
      writing_ = true;
      lock.unlock();
      std::string error;
      const bool ok = p && p->WriteFileAtomic(path, text, &error);
      lock.lock();
      writing_ = false;
      idle_.notify_all();
      if (!ok) writerErrors_.push_back("The preference store could not be saved to " + path + ": " + error);
      continue;
    }
    if (stopWriter_) return;
  }
}

}  // namespace engine
