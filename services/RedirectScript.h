// Sharing and the outside page: `ShareLink` opens `UrlToFollow` and, when
// it did open, remembers that the player went to rate the game
// ("RateUsPressed", which hides the home menu's rate button and the
// level-up's rate prompt);
// `SharetoAnyApp` offers the game's link through the system's share sheet,
// or, on a machine without one, puts the text on the clipboard and shows a
// short notice.
#pragma once

#include <string>

#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace platform {
class Platform;
}

class RedirectScript : public engine::Component {
 public:
  static constexpr const char* kShareSubject = "Check this out!";
  static constexpr const char* kShareTextStart = "Check this link: ";
  // Real seconds the clipboard notice shows.
  static constexpr float kNoticeSeconds = 2.0f;

  // The page ShareLink opens; the social network page of the settings
  // unless the screen sets another.
  std::string UrlToFollow;
  // Shown for a moment when the text went to the clipboard; may be absent.
  engine::SceneObject* copiedNotice = nullptr;

  RedirectScript();
  // The text the share sheet (or the clipboard) gets.
  static std::string ShareText();
  // The game's page in the app store as `machine` can open it:
  // "market://details?id=" and the app's id where store links open, its web
  // address "https://play.google.com/store/apps/details?id=" elsewhere (the
  // desktop, the browser).
  static std::string StorePageUrl(const platform::Platform* machine);

  // Whether the page opened; nothing is remembered when it did not.
  bool ShareLink();
  void SharetoAnyApp();

  void OnHidden() override;

 private:
  engine::Routine ShowNotice();
  engine::RoutineHandle notice_;
};
