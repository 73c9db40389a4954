#include "app/store/Storage.h"

#include "app/store/AppSettings.h"
#include "engine/Md5.h"
#include "engine/PreferenceStore.h"

using engine::Prefs;

std::string Storage::iemi = AppSettings::Get().storeSalt;

std::string Storage::BuiltInSalt() { return AppSettings::Get().storeSalt; }

void Storage::ResetSalt() { iemi = BuiltInSalt(); }

std::string Storage::md5(const std::string& input) { return engine::Md5Hex(input); }

void Storage::Init(const std::string& newIemi) {
  iemi = newIemi + BuiltInSalt();
  if (ReadConfig(TypeVersion, "null") != CurVersion) WriteConfig(TypeVersion, CurVersion);
}

std::string Storage::ReadConfig(const std::string& type, const std::string& defaultValue) {
  const std::string vk = ValueKey(type), ck = ChecksumKey(type);
  if (!Prefs().HasKey(vk) || !Prefs().HasKey(ck)) return defaultValue;
  const std::string value = Prefs().GetString(vk, "");
  const std::string sum = Prefs().GetString(ck, "");
  if (sum != md5(iemi + value + iemi)) return defaultValue;
  return value;
}

void Storage::WriteConfig(const std::string& type, const std::string& value) {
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
    if (key.size() >= 2 && key.compare(key.size() - 2, 2, "_s") == 0 && Prefs().HasKey(key.substr(0, key.size() - 2)))
      continue;  // a checksum key of another entry
    const std::string type = key.substr(4);
    const std::string v = ReadConfig(type, sentinel);
    if (v != sentinel) out[type] = v;
  }
  return out;
}
