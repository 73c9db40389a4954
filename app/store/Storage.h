// Checksummed entries over the preference store. Beside every value the
// store keeps a salted MD5 digest, so a value edited by hand reads back as
// the caller's default.
#pragma once

#include <map>
#include <string>

class Storage {
 public:
  static constexpr const char* TypeInfos = "useInfo";
  static constexpr const char* TypeSound = "sound";
  static constexpr const char* TypeRefuseNotification = "refusenotification";
  static constexpr const char* TypeLocalization = "localization";
  static constexpr const char* TypeVersion = "version";
  static constexpr const char* CurVersion = "1.0";

  // The working salt. It starts as the built-in salt text alone.
  static std::string iemi;

  // The built-in salt text (a setting; see AppSettings).
  static std::string BuiltInSalt();
  // Sets the working salt to `iemi` followed by the built-in text, then
  // stamps the store format.
  static void Init(const std::string& iemi);
  static std::string ReadConfig(const std::string& type, const std::string& defaultValue);
  static void WriteConfig(const std::string& type, const std::string& value);
  static void SaveConfig();
  static void RemoveAllConfig();
  static std::string md5(const std::string& input);

  // Key names of an entry.
  static std::string ValueKey(const std::string& type) { return "key_" + type; }
  static std::string ChecksumKey(const std::string& type) { return "key_" + type + "_s"; }
  // Every entry whose checksum matches, by type name.
  static std::map<std::string, std::string> ValidEntries();
  // Back to the state before Init (tests).
  static void ResetSalt();
};
