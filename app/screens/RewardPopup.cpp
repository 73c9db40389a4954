/*
 * Fills the popup each time it is shown from the reward index and count held by the ads object, so
 * both must be set before it opens.
 */
#include "app/screens/RewardPopup.h"

#include "ads/Base.h"
#include "engine/Visuals.h"
#include "language/LocalizedText.h"

void RewardPopup::OnShown() {
  PopupController::OnShown();
  const Base* ads = Base::_instance;
  if (!ads) return;
  const std::string count = std::to_string(ads->randomRewardCount);
  const char* sprite = nullptr;
  std::string line;
  // With index 1 and a count of 3, lightSpr goes with "You've Got 3 Light Hint Tips", put through
  // the translation.
  switch (ads->randomRewardindex) {
    case 0:
      sprite = removeSpr.c_str();
      line = language::Tr("You've Got {0} Remove Block Tips", {count});
      break;
    case 1:
      sprite = lightSpr.c_str();
      line = language::Tr("You've Got {0} Light Hint Tips", {count});
      break;
    case 2:
      sprite = undoSpr.c_str();
      line = language::Tr("You've Got {0} Undo Block Tips", {count});
      break;
    default:
      return;  // another index leaves the popup as it is
  }
  if (tipImg) tipImg->sprite = sprite;
  if (bodyText) bodyText->text = line;
}
