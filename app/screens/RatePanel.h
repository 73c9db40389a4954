// The rate-us popup: five stars and "later" while the player has not rated,
// a thank-you once they have. The top rating opens the game's page in the
// app store.
//
// The stars pass 0-based indexes (Star1 passes 0 ... Star5 passes 4), and
// "rated" keeps the index that was tapped: both the tap and a later opening
// light the stars up to and including that index, so they agree.
#pragma once

#include <string>
#include <vector>

#include "app/ui/PopupController.h"
#include "engine/SceneObject.h"

class RedirectScript;

class RatePanel : public PopupController {
 public:
  // Seconds (game time) the thank-you shows before the popup closes.
  static constexpr float kCloseDelay = 1.0f;
  // The index from which a rating opens the store page (the top star).
  static constexpr int kStorePageFrom = 4;

  std::vector<engine::SceneObject*> starBtn;       // the five stars, in order; each has an image
  std::string ratedSpr;                            // look of a lit star
  std::string unratedSpr;                          // look of a star not lit
  engine::SceneObject* laterBtn = nullptr;         // shown while unrated
  engine::SceneObject* thanksContainer = nullptr;  // shown once rated
  // Opens the store page for the top rating and, when it opened, remembers
  // that the player went there to rate ("RateUsPressed"); without it the
  // page opens alone.
  RedirectScript* storePage = nullptr;
  // Whether the popup shows now.
  bool Showing() const;

  void OnCreated() override;
  void OnShown() override;
  // Bound to the stars: the index of the tapped star.
  void Rate(int index);
  // Bound to "later": closes the popup.
  void OnLater();

 private:
  // Lights the stars up to and including `index`; the others go dark.
  void LightStars(int index);
  // Once the popup has begun to close, taps change nothing.
  bool closing_ = false;
};
