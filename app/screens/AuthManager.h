// The player's identity on the profile screen: the guest id (made when
// missing), the display name, the chosen avatar, and the labels of coins,
// current score, highest block and an estimated global rank.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/SceneObject.h"

namespace engine {
class TextVisual;
class ImageVisual;
}  // namespace engine

class AuthManager : public engine::Component {
 public:
  // The rank estimate's scale: the best possible score and the players.
  static constexpr int64_t kMaxPossibleScore = 1000000;
  static constexpr int kTotalPlayers = 32437;

  engine::TextVisual* guestIDTextBottom = nullptr;  // the full id
  engine::TextVisual* guestIDText = nullptr;        // the display name, shortened; may be absent
  engine::TextVisual* BestScore = nullptr;
  engine::TextVisual* HighestScore = nullptr;
  engine::TextVisual* GlobalRank = nullptr;
  engine::ImageVisual* profileBackground = nullptr;  // the profile picture; may be absent
  std::vector<engine::ImageVisual*> avatarImageList;  // the avatar choices, in index order
  engine::TextVisual* DiamondCountText = nullptr;    // the coins; may be absent

  // Fills the id labels (making the id when missing) and puts the chosen
  // avatar on the profile picture.
  void AuthSet();
  // Makes the id when missing and fills the id labels.
  void AssignGuestID();
  static int CalculateGlobalRank(int64_t playerScore, int64_t maxPossibleScore, int totalPlayers);
  // Past 16 characters: the first 16 and "...".
  static std::string ShortenedName(const std::string& name);
  // The nickname when set, else the id ("Guest_Not_Found" without one).
  static std::string DisplayName();

  // The coins follow every change of the balance.
  void OnCreated() override;
  void OnShown() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void ShowCoins(int coins);
  int balanceHandler_ = 0;
};
