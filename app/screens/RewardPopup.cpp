#include "app/screens/RewardPopup.h"

#include "ads/Base.h"
#include "engine/Visuals.h"

void RewardPopup::OnShown() {
  PopupController::OnShown();
  const Base* ads = Base::_instance;
  if (!ads) return;
  const std::string count = std::to_string(ads->randomRewardCount);
  const char* sprite = nullptr;
  std::string line;
  switch (ads->randomRewardindex) {
    case 0:
      sprite = removeSpr.c_str();
      line = "You've Got " + count + " Remove Block Tips";
      break;
    case 1:
      sprite = lightSpr.c_str();
      line = "You've Got " + count + " Light Hint Tips";
      break;
    case 2:
      sprite = undoSpr.c_str();
      line = "You've Got " + count + " Undo Block Tips";
      break;
    default:
      return;  // another index leaves the popup as it is
  }
  if (tipImg) tipImg->sprite = sprite;
  if (bodyText) bodyText->text = line;
}
