// Every key the game keeps in the preference store, apart from the
// checksummed entries (see Storage), with its type and the default readers
// pass when it is absent.
#pragma once

#include <cstdint>
#include <string>

namespace PrefKeys {

// Board and score
inline constexpr const char* CurrentScore = "CurrentScore";                   // int, 0
inline constexpr const char* PlayerLevel = "PlayerLevel";                     // int, 1 (the refill reads 0)
inline constexpr const char* HighestBlockValue = "HighestBlockValue";         // int, 2
inline constexpr const char* HighestBlockFormatted = "HighestBlockFormatted"; // string, "0"
inline constexpr const char* LastUnlockedDigitCount = "LastUnlockedDigitCount";  // int, 2
inline constexpr const char* IsGuide1 = "IsGuide1";                           // int, 1
inline constexpr const char* LastGamesData = "LastGamesData";                 // string, ""
// "Milestone_{0}": int, 0; {0} is the milestone value in decimal.
inline std::string Milestone(int64_t value) { return "Milestone_" + std::to_string(value); }

// Coins, power-ups and rewards
inline constexpr const char* Coins = "Coins";                   // int, 0
inline constexpr const char* LightTip = "LightTip";             // int, 0
inline constexpr const char* RemoveTip = "RemoveTip";           // int, 0
inline constexpr const char* UndoTip = "UndoTip";               // int, 0
inline constexpr const char* RescueCount = "RescueCount";       // int, 0
inline constexpr const char* RescueLeft = "RescueLeft";         // int, none
inline constexpr const char* SelectedDailyReward = "SelectedDailyReward";  // int, 0
inline constexpr const char* CurrentDayIndex = "CurrentDayIndex";          // int, 0
inline constexpr const char* TotalDaysClaimed = "TotalDaysClaimed";        // int, 0
inline constexpr const char* HasClaimedToday = "HasClaimedToday";          // int, 0
inline constexpr const char* HasCompletedCycle = "HasCompletedCycle";      // int, 0
inline constexpr const char* LastClaimDate = "LastClaimDate";              // string, "" ("yyyy-MM-dd HH:mm:ss")
inline constexpr const char* LastClaimDay = "LastClaimDay";                // int, -1
inline constexpr const char* ComeBackPanelShownTime = "ComeBackPanelShownTime";  // int, none
inline std::string ButtonImage(int day) { return "ButtonImage_" + std::to_string(day); }  // int, 0
inline std::string TickActive(int day) { return "TickActive_" + std::to_string(day); }    // int, 0
inline constexpr const char* LastClickTime = "LastClickTime";                // string, ""
inline constexpr const char* FirstTimeRewardGiven = "FirstTimeRewardGiven";  // int, 0; survives a reset
// Cooldown deadlines: whole seconds since 1970 on the wall clock, as
// decimal text (see economy/Cooldowns.h); absent when none runs.
inline std::string Cooldown(const std::string& button) { return "Cooldown_" + button; }  // string, ""
inline constexpr const char* PurchasePowerupCooldown = "PurchasePowerupCooldown";  // string, ""
inline constexpr const char* SharedToWhatsApp = "SharedToWhatsApp";        // int, 0
inline constexpr const char* SharedToInstagram = "SharedToInstagram";      // int, 0
inline constexpr const char* SharedToFacebook = "SharedToFacebook";        // int, 0

// The statistics: diamonds earned and spent, and the daily claims' run of
// consecutive days (each counted from the version that keeps them on)
inline constexpr const char* GemsEarned = "GemsEarned";            // int, 0
inline constexpr const char* GemsSpent = "GemsSpent";              // int, 0
inline constexpr const char* ClaimStreakDay = "ClaimStreakDay";    // int, none (the local day number of the last claim)
inline constexpr const char* ClaimStreak = "ClaimStreak";          // int, 0
inline constexpr const char* BestClaimStreak = "BestClaimStreak";  // int, 0

// Identity and leaderboard
inline constexpr const char* UserID = "UserID";                            // string, varies by reader
inline constexpr const char* Nickname = "Nickname";                        // string, ""
inline constexpr const char* SelectedAvatar = "SelectedAvatar";            // string, ""
inline constexpr const char* SelectedAvatarIndex = "SelectedAvatarIndex";  // int, 0
inline constexpr const char* GlobalRank = "GlobalRank";                    // int, none
inline constexpr const char* LeaderboardOpened = "LeaderboardOpened";      // int, 0

// Settings, language, rating and app launches
inline constexpr const char* SoundState = "SoundState";          // int, 1
inline constexpr const char* MusicState = "MusicState";          // int, 1
inline constexpr const char* SelectedLocale = "SelectedLocale";  // string, "en"
inline constexpr const char* FirstTimeUser = "FirstTimeUser";    // int, 0; survives a reset
inline constexpr const char* PolicyAccepted = "PolicyAccepted";  // int, 0; survives a reset
inline constexpr const char* RateUsPressed = "RateUsPressed";    // int, 0
inline constexpr const char* Rated = "rated";                    // int, 0
inline constexpr const char* SessionCount = "SessionCount";      // int, 0

// Accessibility switches (kept over a restart and a reset); unset, the
// machine's own wish decides (the page's prefers-reduced-motion).
inline constexpr const char* TileMarks = "TileMarks";            // int, 0
inline constexpr const char* ReduceMotion = "ReduceMotion";      // int, none (the machine's wish)
inline constexpr const char* LargeText = "LargeText";            // int, 0

enum class KeyType { Int, Float, String };
struct KeyInfo {
  const char* name;
  KeyType type;
  const char* defaultValue;  // as text; nullptr when readers pass none
};

// The fixed keys above, in the same order (pattern keys are not listed).
inline constexpr KeyInfo kAll[] = {
    {CurrentScore, KeyType::Int, "0"},
    {PlayerLevel, KeyType::Int, "1"},
    {HighestBlockValue, KeyType::Int, "2"},
    {HighestBlockFormatted, KeyType::String, "0"},
    {LastUnlockedDigitCount, KeyType::Int, "2"},
    {IsGuide1, KeyType::Int, "1"},
    {LastGamesData, KeyType::String, ""},
    {Coins, KeyType::Int, "0"},
    {LightTip, KeyType::Int, "0"},
    {RemoveTip, KeyType::Int, "0"},
    {UndoTip, KeyType::Int, "0"},
    {RescueCount, KeyType::Int, "0"},
    {RescueLeft, KeyType::Int, nullptr},
    {SelectedDailyReward, KeyType::Int, "0"},
    {CurrentDayIndex, KeyType::Int, "0"},
    {TotalDaysClaimed, KeyType::Int, "0"},
    {HasClaimedToday, KeyType::Int, "0"},
    {HasCompletedCycle, KeyType::Int, "0"},
    {LastClaimDate, KeyType::String, ""},
    {LastClaimDay, KeyType::Int, "-1"},
    {ComeBackPanelShownTime, KeyType::Int, nullptr},
    {LastClickTime, KeyType::String, ""},
    {FirstTimeRewardGiven, KeyType::Int, "0"},
    {PurchasePowerupCooldown, KeyType::String, ""},
    {SharedToWhatsApp, KeyType::Int, "0"},
    {SharedToInstagram, KeyType::Int, "0"},
    {SharedToFacebook, KeyType::Int, "0"},
    {GemsEarned, KeyType::Int, "0"},
    {GemsSpent, KeyType::Int, "0"},
    {ClaimStreakDay, KeyType::Int, nullptr},
    {ClaimStreak, KeyType::Int, "0"},
    {BestClaimStreak, KeyType::Int, "0"},
    {UserID, KeyType::String, nullptr},
    {Nickname, KeyType::String, ""},
    {SelectedAvatar, KeyType::String, ""},
    {SelectedAvatarIndex, KeyType::Int, "0"},
    {GlobalRank, KeyType::Int, nullptr},
    {LeaderboardOpened, KeyType::Int, "0"},
    {SoundState, KeyType::Int, "1"},
    {MusicState, KeyType::Int, "1"},
    {SelectedLocale, KeyType::String, "en"},
    {FirstTimeUser, KeyType::Int, "0"},
    {PolicyAccepted, KeyType::Int, "0"},
    {RateUsPressed, KeyType::Int, "0"},
    {Rated, KeyType::Int, "0"},
    {SessionCount, KeyType::Int, "0"},
    {TileMarks, KeyType::Int, "0"},
    {ReduceMotion, KeyType::Int, nullptr},
    {LargeText, KeyType::Int, "0"},
};

}  // namespace PrefKeys
