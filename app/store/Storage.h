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

  // The built-in salt text: part of the stored format, so it is fixed when
  // the game is built (the CMake setting CINDRAL_STORE_SALT) and never read
  // from the player's folder.
  static std::string BuiltInSalt();
  // Sets the working salt to `iemi` followed by the built-in text, then
  // stamps the store format.
  static void Init(const std::string& iemi);
  static std::string ReadConfig(const std::string& type, const std::string& defaultValue);
  // Before it overwrites an entry that fails its check, the entry's old text
  // is kept aside (see KeepAside), so no edit of the store can destroy a save.
  static void WriteConfig(const std::string& type, const std::string& value);
  static void SaveConfig();
  static void RemoveAllConfig();
  static std::string md5(const std::string& input);

  // Key names of an entry.
  static std::string ValueKey(const std::string& type) { return "key_" + type; }
  static std::string ChecksumKey(const std::string& type) { return "key_" + type + "_s"; }
  // Appends the stored text of the entry `type` (value and checksum, as
  // they are) with `why` to the side file (AsidePath) and logs where it went.
  static void KeepAside(const std::string& type, const std::string& why);
  // "<store file>.set-aside": one JSON object a line.
  static std::string AsidePath();
  // Every entry whose checksum matches, by type name.
  static std::map<std::string, std::string> ValidEntries();
  // Back to the state before Init (tests).
  static void ResetSalt();
};
