/*
 * Keeps the player's consent answer between runs and decides when the form must ask for it. The
 * constructor reads the stored answer and publishes it through PlayerConsent; RequestInfoUpdate
 * has to succeed before a form opens, and Ask then hands the request to the view and stores the
 * choice that comes back. Results reach callers through thread_, even those known at once, so a
 * callback does not run inside the call that asked.
 */
#include "sdk/ConsentService.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/Platform.h"

namespace sdk {
namespace {

ConsentService* current = nullptr;

// "rejected (personalised ads off, analytics off)".
std::string Describe(const ConsentChoice& c) {
  return std::string(PlayerConsent::Name(c.answer)) + " (personalised ads " + (c.personalisedAds ? "on" : "off") +
         ", analytics " + (c.analytics ? "on" : "off") + ")";
}

}  // namespace

ConsentService* ConsentService::Current() {
  return current;
}

void ConsentService::SetCurrent(ConsentService* service) {
  current = service;
}

SimulatedConsent::SimulatedConsent(platform::Platform* platform, engine::HandOver& handOver, ConsentSettings settings)
    : platform_(platform), settings_(settings), thread_(handOver, !platform || platform->RunsThreads()) {
  ConsentChoice stored;
  if (platform_ && platform_->FileExists(Path())) {
    const auto text = platform_->ReadFile(Path());
    if (auto choice = text ? FromJson(*text) : std::nullopt)
      stored = *choice;
    else
      engine::Log::Warning(std::string("The stored consent answer (") + kFileName +
                           ") does not read; the player is asked again.");
  }
  // Published even when nothing was read, so an answer left in the process-wide PlayerConsent by
  // an earlier service is cleared.
  PlayerConsent::Set(stored);
}

SimulatedConsent::~SimulatedConsent() {
  if (current == this) current = nullptr;
}

std::string SimulatedConsent::Path() const {
  return platform_ ? platform_->DataDir() + "/" + kFileName : std::string();
}

void SimulatedConsent::RequestInfoUpdate(Done done) {
  const bool fails = settings_.updateFails;
  thread_.After(settings_.updateSeconds, [this, fails, done = std::move(done)] {
    if (fails) {
      if (done) done(std::string("the consent service could not be reached"));
      return;
    }
    // Set before done runs, so a callback that goes on to show the form finds the status known. A
    // failed request leaves the flag as it was.
    updated_ = true;
    if (done) done(std::nullopt);
  });
}

void SimulatedConsent::LoadAndShowFormIfRequired(Done dismissed) {
  auto report = [this, dismissed](std::optional<std::string> error) {
    thread_.After(0, [dismissed, error] {
      if (dismissed) dismissed(error);
    });
  };
  // No form is required once an answer is kept, nor before the status is known.
  if (PlayerConsent::Answered() || !updated_) {
    // No error is given even when the status is still unknown, so a caller must ask CanRequestAds
    // and not take this for an answer.
    report(std::nullopt);
    return;
  }
  if (!view_) {
    report(std::string("the consent form could not be shown: there is no screen for it"));
    return;
  }
  Ask({}, report);
}

bool SimulatedConsent::CanRequestAds() const {
  return PlayerConsent::Answered();
}

bool SimulatedConsent::PrivacyOptionsAvailable() const {
  return updated_ && view_ != nullptr;
}

void SimulatedConsent::ShowPrivacyOptionsForm(Done dismissed) {
  auto report = [this, dismissed](std::optional<std::string> error) {
    thread_.After(0, [dismissed, error] {
      if (dismissed) dismissed(error);
    });
  };
  if (!updated_) {
    report(std::string("the privacy options are not available: the consent status is not known"));
    return;
  }
  if (!view_) {
    report(std::string("the consent form could not be shown: there is no screen for it"));
    return;
  }
  // A second Present would replace the callback that ConsentForm holds, and the first caller would
  // never hear that its form had gone.
  if (formShowing_) {
    report(std::string("the consent form shows already"));
    return;
  }
  engine::Log::Info("Showing the privacy options");
  Ask({true, PlayerConsent::Current()}, report);
}

void SimulatedConsent::Ask(const ConsentFormRequest& request, std::function<void(std::optional<std::string>)> report) {
  // Both flags are set before Present because a view may answer inside that call; set afterwards,
  // formShowing_ would stay true with no form open.
  asked_ = true;
  formShowing_ = true;
  view_->Present(request, [this, report](const std::optional<ConsentChoice>& choice) {
    formShowing_ = false;
    if (choice)
      Store(*choice);
    else
      engine::Log::Info(std::string("Privacy options closed without an answer; the consent answer stays ") +
                        PlayerConsent::Name(PlayerConsent::Current().answer));
    report(std::nullopt);
  });
}

void SimulatedConsent::Store(const ConsentChoice& choice) {
  const ConsentChoice before = PlayerConsent::Current();
  // The answer takes effect before it is written, so if the write below fails it still holds for
  // this run.
  PlayerConsent::Set(choice);
  if (before.answer == ConsentAnswer::None || before == choice)
    engine::Log::Info("Consent answer: " + Describe(choice));
  else
    engine::Log::Info("Consent answer changed from " + Describe(before) + " to " + Describe(choice));
  if (!platform_) return;
  std::string error;
  if (!platform_->WriteFileAtomic(Path(), ToJson(choice), &error))
    engine::Log::Error("The consent answer was not stored: " + error);
}

std::string SimulatedConsent::ToJson(const ConsentChoice& choice) {
  nlohmann::json j = nlohmann::json::object();
  j["answer"] = PlayerConsent::Name(choice.answer);
  j["personalisedAds"] = choice.personalisedAds;
  j["analytics"] = choice.analytics;
  return j.dump() + "\n";
}

// The parse is told not to throw; broken text gives a discarded value, which is not an object. A
// flag of 1 in place of true also counts as unreadable, while extra keys are ignored.
std::optional<ConsentChoice> SimulatedConsent::FromJson(const std::string& text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  const auto answer = j.find("answer");
  const auto ads = j.find("personalisedAds");
  const auto analytics = j.find("analytics");
  if (answer == j.end() || !answer->is_string() || ads == j.end() || !ads->is_boolean() || analytics == j.end() ||
      !analytics->is_boolean())
    return std::nullopt;
  ConsentChoice c{PlayerConsent::FromName(answer->get<std::string>()), ads->get<bool>(), analytics->get<bool>()};
  // FromName gives None for an unknown word such as "maybe", and for "none" itself.
  if (c.answer == ConsentAnswer::None) return std::nullopt;
  return c;
}

}  // namespace sdk
