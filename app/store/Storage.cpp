/*
 * Keeps an entry as two preference strings, the value and an MD5 over salt, value and salt, and
 * returns the value only when the two agree. Init sets the salt that reads and writes share, so it
 * has to run before them. Before an entry that fails its check is overwritten, its old text is
 * appended to a side file.
 */
#include "app/store/Storage.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/store/BuildSalt.h"
#include "engine/Log.h"
#include "engine/Md5.h"
#include "engine/PreferenceStore.h"
#include "platform/Platform.h"

using engine::Prefs;

std::string Storage::iemi = kBuildStoreSalt;

std::string Storage::BuiltInSalt() { return kBuildStoreSalt; }

void Storage::ResetSalt() { iemi = BuiltInSalt(); }

std::string Storage::md5(const std::string& input) { return engine::Md5Hex(input); }

void Storage::Init(const std::string& newIemi) {
  // The start-up passes BuiltInSalt, so the salt in use is that text twice over; stored checksums
  // depend on this exact form.
  iemi = newIemi + BuiltInSalt();
  if (ReadConfig(TypeVersion, "null") != CurVersion) WriteConfig(TypeVersion, CurVersion);
}

std::string Storage::ReadConfig(const std::string& type, const std::string& defaultValue) {
  const std::string vk = ValueKey(type), ck = ChecksumKey(type);
  // Half an entry counts as absent, and a failed checksum below gives the same default.
  if (!Prefs().HasKey(vk) || !Prefs().HasKey(ck)) return defaultValue;
  const std::string value = Prefs().GetString(vk, "");
  const std::string sum = Prefs().GetString(ck, "");
  if (sum != md5(iemi + value + iemi)) return defaultValue;
  return value;
}

std::string Storage::AsidePath() { return Prefs().Path() + ".set-aside"; }

void Storage::KeepAside(const std::string& type, const std::string& why) {
  using Json = nlohmann::ordered_json;
  // Reads the raw entry in whatever type it has, without the checksum test, since damaged content
  // is what must be kept.
  auto stored = [](const std::string& key) -> Json {
    const auto& all = Prefs().All();
    auto it = all.find(key);
    if (it == all.end()) return nullptr;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    // JSON has no infinity or NaN, so such a float is written as null.
    if (auto* f = std::get_if<float>(&it->second)) return std::isfinite(*f) ? Json(*f) : Json(nullptr);
    return std::get<std::string>(it->second);
  };
  // A store without a file (tests) has nothing on the disk to lose.
  platform::Platform* platform = Prefs().GetPlatform();
  if (!platform) return;
  Json line = Json::object();
  line["type"] = type;
  line["why"] = why;
  line["ticks"] = platform->LocalClockTicks();
  line["value"] = stored(ValueKey(type));
  line["checksum"] = stored(ChecksumKey(type));
  // Invalid UTF-8 is replaced rather than throwing, and line breaks inside values are escaped, so
  // one record stays one line.
  const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  if (platform->AppendFile(AsidePath(), text))
    engine::Log::Warning("The stored entry " + type + " " + why + "; its text was kept in " + AsidePath() +
                         " before it is replaced.");
  else
    engine::Log::Error("The stored entry " + type + " " + why + ", and its text could not be kept aside.");
}

void Storage::WriteConfig(const std::string& type, const std::string& value) {
  const std::string missing("\x01missing\x01");
  // Must precede the two writes below, which replace the old text. The marker tells a failed read
  // from a stored value.
  if ((Prefs().HasKey(ValueKey(type)) || Prefs().HasKey(ChecksumKey(type))) && ReadConfig(type, missing) == missing)
    KeepAside(type, "failed its check");
  Prefs().SetString(ValueKey(type), value);
  Prefs().SetString(ChecksumKey(type), md5(iemi + value + iemi));
}

void Storage::SaveConfig() { Prefs().Save(); }

void Storage::RemoveAllConfig() { Prefs().DeleteAll(); }

std::map<std::string, std::string> Storage::ValidEntries() {
  std::map<std::string, std::string> out;
  const std::string sentinel("\x01missing\x01");
  for (const auto& [key, value] : Prefs().All()) {
    if (key.size() <= 4 || key.compare(0, 4, "key_") != 0) continue;
    // With both "key_useInfo" and "key_useInfo_s" present, the second is skipped; without the
    // first, it is tried as an entry.
    if (key.size() >= 2 && key.compare(key.size() - 2, 2, "_s") == 0 && Prefs().HasKey(key.substr(0, key.size() - 2)))
      continue;  // a checksum key of another entry
    const std::string type = key.substr(4);
    const std::string v = ReadConfig(type, sentinel);
    if (v != sentinel) out[type] = v;
  }
  return out;
}
