// The consent service: whether the player must be asked for consent, the
// form that asks, and whether ads may be requested. A real consent kit fills
// this interface on a phone; SimulatedConsent is ours.
//
// Callbacks run on the service's own thread (CallbackThread), as a real
// kit's do; a caller hands them to the frame loop before it acts on them.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/CallbackThread.h"
#include "sdk/PlayerConsent.h"

namespace platform {
class Platform;
}

namespace sdk {

class ConsentService {
 public:
  // An error text, or none.
  using Done = std::function<void(const std::optional<std::string>& error)>;

  virtual ~ConsentService() = default;
  // Asks for the player's consent status (the service's default request).
  virtual void RequestInfoUpdate(Done done) = 0;
  // Loads the form and shows it when the player must answer one; `dismissed`
  // runs once the player has answered, at once when no form is needed, and
  // with an error when the form cannot be shown.
  virtual void LoadAndShowFormIfRequired(Done dismissed) = 0;
  // Whether ads may be requested now: the player has answered, on this start
  // or an earlier one. Any thread.
  virtual bool CanRequestAds() const = 0;
  // Whether the player can open the form again (the privacy options the
  // game offers in its settings) now. Frame loop.
  virtual bool PrivacyOptionsAvailable() const = 0;
  // Shows the form again, whatever the player answered before, so the answer
  // can be changed or withdrawn: a new answer is kept and takes effect as
  // the first one did; closed without one, the old answer stands.
  // `dismissed` runs once the form has gone, with an error when it cannot
  // be shown. Frame loop.
  virtual void ShowPrivacyOptionsForm(Done dismissed) = 0;

  // The service of this run; none until one is set.
  static ConsentService* Current();
  static void SetCurrent(ConsentService* service);
};

// How the service asks for its form.
struct ConsentFormRequest {
  // Opened again from the privacy options: the player may close it without
  // an answer, and its switches start at the answer given.
  bool again = false;
  ConsentChoice current;
};

// Where a consent form is drawn (ConsentForm); the service shows one at a time.
class ConsentFormView {
 public:
  virtual ~ConsentFormView() = default;
  // Frame loop. Shows the form; `done` runs once, with the player's choice,
  // or with none when the player closed a form opened again.
  virtual void Present(const ConsentFormRequest& request,
                       std::function<void(const std::optional<ConsentChoice>&)> done) = 0;
};

struct ConsentSettings {
  // The status request fails, as when the service cannot be reached: no form,
  // and a player without a stored answer gets no ads this run.
  bool updateFails = false;
  // The round trip of a status request, seconds.
  double updateSeconds = 0.3;
};

// The stand-in: the answer is kept in "consent.json" of the data folder
// (`answer`: accepted, rejected or chosen; `personalisedAds`; `analytics`);
// the form is asked for when there is no stored answer, and again whenever
// the player opens the privacy options, which are there once a status
// request has succeeded and there is a screen for the form. A file that does
// not read counts as no answer (the player is asked again) and is reported.
class SimulatedConsent : public ConsentService {
 public:
  static constexpr const char* kFileName = "consent.json";

  // `platform` may be null (nothing is stored). Reads the stored answer and
  // publishes it through PlayerConsent at once.
  SimulatedConsent(platform::Platform* platform, engine::HandOver& handOver, ConsentSettings settings);
  ~SimulatedConsent() override;

  void RequestInfoUpdate(Done done) override;
  void LoadAndShowFormIfRequired(Done dismissed) override;
  bool CanRequestAds() const override;
  bool PrivacyOptionsAvailable() const override;
  void ShowPrivacyOptionsForm(Done dismissed) override;

  // The view that draws the form; without one the form fails to show.
  void SetFormView(ConsentFormView* view) { view_ = view; }
  // The player has been asked: on an earlier start (an answer is stored) or
  // on this one (the form was shown).
  bool Asked() const { return asked_ || PlayerConsent::Answered(); }
  bool FormShowing() const { return formShowing_; }
  CallbackThread& Thread() { return thread_; }

  // The answer as the file holds it, and the reverse (none for a text that
  // is not one).
  static std::string ToJson(const ConsentChoice& choice);
  static std::optional<ConsentChoice> FromJson(const std::string& text);

 private:
  // Shows the form; the answer is kept, and `report` runs once it has gone.
  void Ask(const ConsentFormRequest& request, std::function<void(std::optional<std::string>)> report);
  void Store(const ConsentChoice& choice);
  std::string Path() const;

  platform::Platform* platform_;
  ConsentSettings settings_;
  CallbackThread thread_;
  ConsentFormView* view_ = nullptr;
  std::atomic<bool> updated_{false};  // a status request succeeded (set on the service's thread)
  bool asked_ = false;
  bool formShowing_ = false;
};

}  // namespace sdk
