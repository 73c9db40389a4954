#include "app/screens/PassPanel.h"

#include <algorithm>

#include "ads/BridgeMessages.h"
#include "ads/KelmarAdsInstance.h"
#include "ads/KelmarNativeInstance.h"
#include "ads/Placements.h"
#include "app/audio/AudioSystem.h"
#include "app/screens/GamePanel.h"
#include "app/screens/GameUpload.h"
#include "app/screens/LeaderboardDisplay.h"
#include "app/screens/LeaderboardPanel.h"
#include "app/screens/MenuPanel.h"
#include "app/screens/RatePanel.h"
#include "app/screens/TopPanel.h"
#include "app/shell/InitScript.h"
#include "app/shell/KeyBoardListener.h"
#include "app/shell/UIManager.h"
#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "app/strings/Localization.h"
#include "app/ui/PopupQueue.h"
#include "board/Game.h"
#include "board/NumberFormat.h"
#include "board/Res.h"
#include "economy/TreasureTwo.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "language/Culture.h"
#include "language/LocalizedText.h"
#include "online/PlayerIdentity.h"
#include "services/RedirectScript.h"
#include "services/SendEventLog.h"

using engine::Prefs;

namespace {

constexpr const char* kDefaultTitle = "AWESOME!";

UIManager* Root() {
  return UIManager::selfInstance;
}

void Send(int command, const std::string& message) {
  if (UIManager* root = Root(); root && root->KNinstance) root->KNinstance->invokeNative(command, message);
}

std::string Category() {
  return ads::LeaderboardCategory(KelmarAdsInstance::onIos);
}

}  // namespace

std::string PassPanel::CountText(int64_t score, int i) {
  // score x i / steps without the product, which overflows for the largest scores.
  const int64_t steps = kCountSteps;
  return language::Grouped(score / steps * i + score % steps * i / steps);
}

void PassPanel::SetRescueLocked(bool locked) {
  if (!locked) {
    UIManager::ButtonVisible(RescueButton, true);
    if (lockImage) lockImage->SetActive(false);
    return;
  }
  // Without a lock picture the button stays as it is: the press is refused.
  if (!lockImage) return;
  UIManager::ButtonVisible(RescueButton, false);
  lockImage->SetActive(true);
}

void PassPanel::PlayTitleAnim(bool on) {
  if (titleAnim) titleAnim->SetInteger(kTitleAnimParameter, on ? 1 : 0);
}

void PassPanel::OnShown() {
  SetRescueLocked(Prefs().GetInt(RescueCountKey, 0) >= MaxFreeRescue);
  if (treasureEffect) treasureEffect->StartCoinAnimation();
  BasePanel::OnShown();

  UIManager* root = Root();
  GamePanel* game = GamePanel::Current();
  if (root && game && root->prePanel == static_cast<BasePanel*>(game)) {
    // The game's end kept the best score and forgot the finished game; this
    // screen announces what it found.
    GameUser& record = GameUser::Instance();
    const Localization& strings = Localization::getInstance();
    const bool newBest = game->EndedWithNewBest();
    if (newBest) {
      const char* praise = praises[static_cast<size_t>(engine::Random::Range(0, 3))];
      if (labTitle) language::Localize(labTitle, strings.getLocalString(praise, kDefaultTitle));
    } else {
      if (labTitle) language::Localize(labTitle, strings.getLocalString(praises[3], kDefaultTitle));
      if (labBest) {
        const std::string best = strings.getLocalString("txtBest", "Best");
        const int64_t value = record.bestRecord;
        language::Bind(labBest, [best, value] { return language::Tr(best) + ":" + language::Grouped(value); });
      }
    }
    if (labBest) labBest->Object()->SetActive(!newBest);
    if (newBestBadge) newBestBadge->SetActive(newBest);
    // The buttons wait for the count-up.
    isEnd = true;
    if (labTitle) labTitle->Object()->SetActive(false);
    if (InitScript::isLoginGameCenter)
      Send(KelmarNative::KN_UPLOADSCORE, ads::ScoreUploadMessage(Category(), record.bestRecord));
    // Once for each end of play: the screen shown again over the same end
    // (back from the settings) comes from another screen, not the game.
    if (root->KAinstance)
      root->KAinstance->invokeAds(KelmarAds::KA_ADD_UM_EVENT, ads::GameOverEventMessage(record.bestRecord));
    if (snapshot) snapshot->Send();
    StopRoutine(growTime_);
    growTime_ = StartRoutine(GrowTime());
  }

  if (TopPanel* top = root ? root->topPanel : nullptr) top->SwitchThemeBtn(true);
  if (KeyBoardListener* kbl = root ? root->kbl : nullptr; kbl && !backKeyId_)
    backKeyId_ = kbl->AddBackKeyHandler([this] {
      UIManager* r = Root();
      if (r && r->ratePanel && r->ratePanel->Showing()) return;
      if (r && r->leaderboardPanel && r->leaderboardPanel->Showing()) return;
      OnClose();
    });
}

void PassPanel::OnHidden() {
  BasePanel::OnHidden();
  if (UIManager* root = Root(); root && root->kbl && backKeyId_) root->kbl->RemoveBackKeyHandler(backKeyId_);
  backKeyId_ = 0;
}

engine::Routine PassPanel::GrowTime() {
  // A literal assigned in this coroutine trips a false -Wrestrict of GCC 12 at -O2.
  if (labNow) labNow->text = language::Grouped(0);
  GamePanel* game = GamePanel::Current();
  const int64_t score = game ? game->targetScore : 0;
  // A dialog over the screen (a level-up that came with the end) closes
  // before the count starts.
  co_await engine::Until([] { return !ui::PopupQueue::Busy(); });
  AudioSystem::playEffect("levelcomplete");
  co_await engine::Wait(0.2f);
  AudioSystem::playEffect("sfx_score");
  for (int i = 0; i <= kCountSteps; ++i) {
    if (labNow) labNow->text = CountText(score, i);
    co_await engine::EndOfFrame();
  }
  if (labNow) labNow->text = language::Grouped(score);
  if (labTitle) labTitle->Object()->SetActive(true);
  PlayTitleAnim(true);
  co_await engine::Wait(0.1f);
  isEnd = false;
  if (!game || game->CountFinishedGame()) ++cacheGameAdRet;
  UIManager* root = Root();
  if (Prefs().HasKey(PrefKeys::Rated)) {
    if (root && root->KAinstance) root->KAinstance->ShowNGS(false);
  } else if (root && root->ratePanel) {
    ui::PopupQueue::Open(root->ratePanel->Object());
  }
}

void PassPanel::OnFrame() {
  const int left = MaxFreeRescue - Prefs().GetInt(RescueCountKey, 0);
  // With 2 rescues used the label shows 3; with none left it goes blank instead of showing 0.
  if (textCount) textCount->text = left > 0 ? std::to_string(left) : std::string();
  Prefs().SetInt(PrefKeys::RescueLeft, left);
}

void PassPanel::GoOnWithBoard(model::MoveKind kind) {
  GamePanel* game = GamePanel::Current();
  Game* board = Game::main;
  if (!board || !game) {
    if (game) NextPanel(game->Object());
    return;
  }
  // The game goes on, on the board it ended with, less eight tiles.
  board->RescueBoard(kind);
  Object()->SetActive(false);
  game->ShowToGoOn();
}

void PassPanel::OnGoOn2() {
  if (Ignoring()) return;
  const int used = Prefs().GetInt(RescueCountKey, 0);
  if (used >= MaxFreeRescue) {
    SetRescueLocked(true);
    return;
  }
  Prefs().SetInt(RescueCountKey, used + 1);
  Prefs().Save();
  if (lockImage) lockImage->SetActive(false);
  GoOnWithBoard(model::MoveKind::Rescue);
  if (used == MaxFreeRescue - 1) SetRescueLocked(true);
}

void PassPanel::OnGoOn() {
  if (Ignoring()) return;
  GoOnWithBoard(model::MoveKind::Continue);
}

void PassPanel::OnClose() {
  if (Ignoring()) return;
  // Between two games, the ad pattern may show an interstitial: not in a
  // new player's first two games.
  if (interstitial && cacheGameAdRet >= kFirstPatternGame) interstitial->ShowInterstitialRandom();
  UIManager* root = Root();
  if (root && root->menuPanel) NextPanel(root->menuPanel->Object());
}

void PassPanel::OnSetting() {
  if (Ignoring()) return;
  engine::SceneObject* settings = GamePanel::ScreenObject("SettingPanel");
  if (!settings) return;
  AudioSystem::playEffect(Res::SFX_BTN);
  NextPanel(settings);
}

void PassPanel::OnRank() {
  if (Ignoring()) return;
  InitScript::isLoginGameCenter = true;
  GamePanel* game = GamePanel::Current();
  const int64_t score = std::max(GameUser::Instance().bestRecord, game ? game->targetScore : 0);
  Send(KelmarNative::KN_UPLOADSCORE, ads::ScoreUploadMessage(Category(), score));
  // Our own service takes the best game: its replay, and the score it makes.
  const GameUpload best = GameUpload::Best(score);
  UIManager* root = Root();
  const int scope = root && root->KAinstance ? root->KAinstance->adData.rankScope : 0;
  Send(KelmarNative::KN_SHOWRANK, ads::RankDisplayMessage(Category(), scope));
  // Our own leaderboard service takes the same score, and its board opens
  // over the result screen: the rows it holds at once, then, once the
  // upload is answered, the board fetched again with the player's score.
  LeaderboardPanel* board = root ? root->leaderboardPanel : nullptr;
  if (!board || !board->display) {
    LeaderboardUploader::SubmitScore(identity::CurrentUsername(), best.score, best.replay);
    return;
  }
  board->Open();
  board->display->UploadThenReload(identity::CurrentUsername(), best.score, best.replay);
}

void PassPanel::OnShare() {
  if (Ignoring()) return;
  platform::Platform* machine = GetScene().GetPlatform();
  const std::string path = (machine ? machine->DataDir() : std::string(".")) + "/" + ads::kShareImageName;
  Send(KelmarNative::KN_SHOWSHARE, ads::ShareMessage(ads::kShareText, path));
  if (share) share->SharetoAnyApp();
}
