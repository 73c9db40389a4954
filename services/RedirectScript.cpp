#include "services/RedirectScript.h"

#include "app/store/AppSettings.h"
#include "app/store/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "platform/Platform.h"
#include "sdk/ServiceScreens.h"

using engine::Prefs;

RedirectScript::RedirectScript() : UrlToFollow(AppSettings::Get().facebookPage) {}

std::string RedirectScript::ShareText() { return sdk::Say(kShareTextStart) + AppSettings::Get().facebookPage; }

std::string RedirectScript::StorePageUrl(const platform::Platform* machine) {
  const std::string& id = AppSettings::Get().storeApplicationId;
  if (machine && machine->OpensStoreLinks()) return "market://details?id=" + id;
  return "https://play.google.com/store/apps/details?id=" + id;
}

bool RedirectScript::ShareLink() {
  platform::Platform* machine = GetScene().GetPlatform();
  if (!machine || !machine->OpenUrl(UrlToFollow)) {
    // The player never reached the page: the rate buttons keep asking.
    engine::Log::Warning("RedirectScript: could not open " + UrlToFollow);
    return false;
  }
  Prefs().SetInt(PrefKeys::RateUsPressed, 1);
  Prefs().Save();
  return true;
}

void RedirectScript::SharetoAnyApp() {
  platform::Platform* machine = GetScene().GetPlatform();
  if (!machine) return;
  const std::string text = ShareText();
  if (machine->ShareText(sdk::Say(kShareSubject), text)) return;
  // No share sheet here: the text goes to the clipboard, to paste wherever
  // the player wants it.
  machine->SetClipboard(text);
  engine::Log::Info("RedirectScript: no share sheet on this machine; the link went to the clipboard");
  if (copiedNotice) {
    StopRoutine(notice_);
    notice_ = StartRoutine(ShowNotice());
  }
}

engine::Routine RedirectScript::ShowNotice() {
  copiedNotice->SetActive(true);
  co_await engine::WaitRealtime(kNoticeSeconds);
  copiedNotice->SetActive(false);
}

void RedirectScript::OnHidden() {
  // The routine stops with the screen; the notice must not stay behind.
  if (copiedNotice) copiedNotice->SetActive(false);
}
