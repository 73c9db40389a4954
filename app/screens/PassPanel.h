// The result screen after a finished game: the best score raised when it was
// beaten, the final score counted up from 0 with sound, the finished game
// forgotten, then an interstitial or the rate-us popup. It also offers up to
// five rescues (and a continue), each clearing eight random tiles of the
// board to play on with the same score.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/ui/BasePanel.h"
#include "board/model/BoardModel.h"
#include "engine/Routine.h"
#include "engine/Visuals.h"

class Interstitial;
class RedirectScript;
class SendEventLog;
class TreasureTwo;

class PassPanel : public BasePanel {
 public:
  static constexpr const char* RescueCountKey = "RescueCount";
  static constexpr int MaxFreeRescue = 5;
  // Tiles a rescue or a continue clears.
  static constexpr int kRescueTiles = 8;
  // The count-up shows score x i / kCountSteps for i = 0 .. kCountSteps, one
  // value a frame.
  static constexpr int kCountSteps = 60;
  // The parameter of the title's animation (1 plays, 0 stops).
  static constexpr const char* kTitleAnimParameter = "Play";

  engine::SceneObject* lockImage = nullptr;  // over the rescue button once none is left; may be absent
  engine::SceneObject* RescueButton = nullptr;
  TreasureTwo* treasureEffect = nullptr;  // the coin fly-in started when the screen shows; may be absent
  engine::TextVisual* textCount = nullptr;  // rescues left; may be absent
  engine::TextVisual* labTitle = nullptr;
  engine::TextVisual* labNow = nullptr;         // the final score
  engine::TextVisual* labBest = nullptr;        // the best score
  engine::SceneObject* newBestBadge = nullptr;  // shown on a new best; may be absent
  engine::AnimParams* titleAnim = nullptr;      // the title's animation; may be absent
  int cacheGameAdRet = 0;                       // finished games counted up (each once)
  // The interstitial by the pattern, asked on the way home from the
  // `kFirstPatternGame`-th finished game of the run on; may be absent.
  Interstitial* interstitial = nullptr;
  static constexpr int kFirstPatternGame = 3;
  const std::array<const char*, 4> praises{"txtPass0", "txtPass1", "txtPass2", "txtPass3"};

  // What the count-up shows at step i of `score`: the whole part of
  // score x i / kCountSteps, digits grouped.
  static std::string CountText(int64_t score, int i);

  void OnShown() override;
  void OnHidden() override;
  void OnFrame() override;

  // Bound to the controls.
  void OnClose();  // to the home menu
  void OnSetting();  // the settings screen, which comes back here
  void OnGoOn();   // continue
  void OnGoOn2();  // rescue
  // Speaks only to the native services channel.
  void OnRank();
  // Sends the share message to the native side, then offers the game's link
  // through `share`.
  void OnShare();
  RedirectScript* share = nullptr;  // may be absent
  SendEventLog* snapshot = nullptr;  // the progress snapshot of each end; may be absent

 private:
  engine::Routine GrowTime();
  // Clears the tiles of a rescue or a continue (`kind`) and goes back to
  // the game screen.
  void GoOnWithBoard(model::MoveKind kind);
  // The rescue button usable with the lock hidden, or the reverse.
  void SetRescueLocked(bool locked);
  void PlayTitleAnim(bool on);
  bool Ignoring() const { return isEnd || !IsActiveAndEnabled(); }

  engine::RoutineHandle growTime_;
  int backKeyId_ = 0;
};
