/*
 * Plays the part of an ad network: the frame loop decides what happens, and CallbackThread reports
 * it. A full-screen load draws its advert and fill at the call, then after the delay wraps a
 * FullScreenState in a handle for the caller. Showing goes from the handle through ShowWith to
 * Open, which puts the state in showing_; Tick advances its clock and Close takes it off. Banners
 * go another way: the network holds weak references to their states, and VisibleBanner picks one.
 */
#include "sdk/SimulatedAds.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "sdk/PlayerConsent.h"

namespace sdk {

namespace {
// Not owned: SimulatedAds clears it in its destructor when it still points there.
AdsSdk* currentSdk = nullptr;
}  // namespace

AdsSdk* AdsSdk::Current() {
  return currentSdk;
}

void AdsSdk::SetCurrent(AdsSdk* sdk) {
  currentSdk = sdk;
}

const std::vector<Creative>& SimulatedAds::Creatives() {
  static const std::vector<Creative> stock = {
      {"Harbour Lights", "Build a glowing seaside town, one lantern at a time.", "PLAY FREE", "ad_art_harbour"},
      {"Orchard Match", "Pick, match and bake your way through 500 levels.", "INSTALL", "ad_art_orchard"},
      {"Starfield Run", "Dodge, dash and collect the stars. Tap to try!", "TRY NOW", "ad_art_starfield"},
  };
  return stock;
}

// ------------------------------------------------------------ the ads ---

// What every full-screen ad shares: its state, guarded for the network's
// thread, which reads it when it calls back.
class SimulatedAds::FullScreenState {
 public:
  FullScreenState(std::weak_ptr<SimulatedAds> network, Kind kind, Creative creative, bool personalised)
      : network_(std::move(network)) {
    look.kind = kind;
    look.creative = creative;
    look.personalised = personalised;
  }
  virtual ~FullScreenState() = default;

  bool CanShow() const { return !shown_ && !destroyed_; }
  void SetEvents(FullScreenEvents events) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_ = std::move(events);
  }
  // The flag goes up before the lock is taken, so a handler that the network's thread has copied
  // but not yet tested is dropped too. Emptying the handlers also releases what they captured.
  void Destroy() {
    destroyed_ = true;
    std::lock_guard<std::mutex> lock(mutex_);
    events_ = {};
    earned_ = nullptr;
  }
  // On the network's thread: the handlers, unless the ad was destroyed.
  void Closed() {
    // Copied under the lock and run outside it: a handler may call SetEvents or Destroy on this
    // same ad, which would lock the non-recursive mutex_ a second time.
    std::function<void()> handler;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      handler = events_.closed;
    }
    if (handler && !destroyed_) handler();
  }
  void FailedToOpen(const AdError& error) {
    std::function<void(const AdError&)> handler;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      handler = events_.failedToOpen;
    }
    if (handler && !destroyed_) handler(error);
  }
  void Earned() {
    std::function<void()> handler;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      handler = earned_;
    }
    if (handler && !destroyed_) handler();
  }

  // Frame loop.
  void ShowWith(std::function<void()> earned) {
    {
      // Stored before Open, so the reward handler is in place by the time Tick can find the ad on
      // the screen. An interstitial passes nullptr.
      std::lock_guard<std::mutex> lock(mutex_);
      earned_ = std::move(earned);
    }
    auto network = network_.lock();
    if (!network) return;
    std::string error;
    if (network->Open(self.lock(), error)) return;
    // Posted, not called here, so a failure takes the same route as the other callbacks. The
    // captured pointer keeps the state alive until then, even if the handle is gone.
    network->thread_->After(0, [ad = self.lock(), error] {
      if (ad) ad->FailedToOpen({error});
    });
  }

  Showing look;
  // Weak, because a shared pointer to itself would keep the state alive for ever.
  std::weak_ptr<FullScreenState> self;
  std::atomic<bool> shown_{false};

 private:
  std::weak_ptr<SimulatedAds> network_;
  std::atomic<bool> destroyed_{false};
  mutable std::mutex mutex_;
  FullScreenEvents events_;
  std::function<void()> earned_;
};

// The caller's handle on a state that showing_ may share. Dropping the handle silences the
// handlers, but an ad already on the screen stays there until Close.
class SimulatedAds::Interstitial : public InterstitialAd {
 public:
  explicit Interstitial(std::shared_ptr<FullScreenState> ad) : ad_(std::move(ad)) {}
  ~Interstitial() override { ad_->Destroy(); }
  bool CanShowAd() const override { return ad_->CanShow(); }
  void SetEvents(FullScreenEvents events) override { ad_->SetEvents(std::move(events)); }
  void Destroy() override { ad_->Destroy(); }
  void Show() override { ad_->ShowWith(nullptr); }

 private:
  std::shared_ptr<FullScreenState> ad_;
};

class SimulatedAds::Rewarded : public RewardedAd {
 public:
  explicit Rewarded(std::shared_ptr<FullScreenState> ad) : ad_(std::move(ad)) {}
  ~Rewarded() override { ad_->Destroy(); }
  bool CanShowAd() const override { return ad_->CanShow(); }
  void SetEvents(FullScreenEvents events) override { ad_->SetEvents(std::move(events)); }
  void Destroy() override { ad_->Destroy(); }
  void Show(std::function<void()> earned) override { ad_->ShowWith(std::move(earned)); }

 private:
  std::shared_ptr<FullScreenState> ad_;
};

// A banner's state outlives the view while its load is under way.
struct SimulatedAds::BannerState {
  AdSize size;
  std::atomic<bool> loaded{false};
  std::atomic<bool> destroyed{false};
  bool shown = false;  // frame loop
  bool personalised = false;
  Creative creative{};
};

class SimulatedAds::Banner : public BannerView {
 public:
  Banner(std::weak_ptr<SimulatedAds> network, AdSize size) : network_(std::move(network)) {
    state_ = std::make_shared<BannerState>();
    state_->size = size;
  }
  ~Banner() override { Destroy(); }

  // Consent, advert and fill are all settled at the call; only the arrival waits. A load without a
  // fill reports nothing: loaded stays false and the banner stays out of sight.
  void LoadAd(const AdRequest&) override {
    auto network = network_.lock();
    if (!network || state_->destroyed) return;
    // A new request replaces the ad on show.
    state_->loaded = false;
    state_->personalised = PlayerConsent::AllowsPersonalisedAds();
    const Creative creative = network->PickCreative();
    const bool fills = network->Draw(network->settings_.fillRate);
    // The ad arrives on the network's thread; the banner on the screen
    // takes it on the frame loop, where the screen lives.
    CallbackThread* thread = network->thread_.get();
    // The lambda holds the state, not the view, so the view may go while the load is under way.
    // destroyed is tested again on the frame loop because Destroy can come between the two steps.
    // creative is written there, before loaded, as VisibleBanner reads both on that loop.
    network->thread_->After(network->settings_.loadSeconds, [state = state_, creative, fills, thread] {
      if (state->destroyed || !fills) return;
      thread->ToFrameLoop([state, creative] {
        if (state->destroyed) return;
        state->creative = creative;
        state->loaded = true;
      });
    });
  }
  // May come before the ad has loaded: the banner takes its place in the list now and appears once
  // loaded is true.
  void Show() override {
    auto network = network_.lock();
    if (!network || state_->destroyed) return;
    state_->shown = true;
    // The one shown last is on top.
    auto& list = network->banners_;
    // Takes this banner out before adding it at the end, so it is listed once, and sweeps out
    // states whose views are gone.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::weak_ptr<BannerState>& w) {
                                auto s = w.lock();
                                return !s || s == state_;
                              }),
               list.end());
    list.push_back(state_);
  }
  // Keeps the loaded ad and the place in the list; a later Show needs no new load.
  void Hide() override { state_->shown = false; }
  void Destroy() override {
    state_->destroyed = true;
    state_->shown = false;
  }
  bool Loaded() const override { return state_->loaded && !state_->destroyed; }

 private:
  std::weak_ptr<SimulatedAds> network_;
  std::shared_ptr<BannerState> state_;
};

// ----------------------------------------------------------- the network ---

std::shared_ptr<SimulatedAds> SimulatedAds::Create(engine::HandOver& handOver, bool threaded,
                                                   AdNetworkSettings settings, uint64_t seed) {
  // The constructor is private, which rules out make_shared.
  std::shared_ptr<SimulatedAds> network(new SimulatedAds(settings, seed));
  network->thread_ = std::make_unique<CallbackThread>(handOver, threaded);
  return network;
}

SimulatedAds::~SimulatedAds() {
  // Another network may have been made current since; that one stays.
  if (currentSdk == this) currentSdk = nullptr;
  // Stopped while the other members still exist, since a pending full-screen load uses this
  // network through a raw pointer.
  thread_.reset();
}

// A chance of 1 or 0 uses up no random number, so with a fillRate of 1 a load advances the
// generator only for its advert. With 0.25, a drawn 0.1 gives true and 0.7 gives false.
bool SimulatedAds::Draw(double chance) {
  if (chance >= 1) return true;
  if (chance <= 0) return false;
  std::lock_guard<std::mutex> lock(rngMutex_);
  return std::uniform_real_distribution<double>(0, 1)(rng_) < chance;
}

Creative SimulatedAds::PickCreative() {
  const auto& stock = Creatives();
  std::lock_guard<std::mutex> lock(rngMutex_);
  // Both bounds are inclusive: three adverts give an index from 0 to 2.
  return stock[std::uniform_int_distribution<size_t>(0, stock.size() - 1)(rng_)];
}

void SimulatedAds::Initialize(std::function<void()> done) {
  thread_->After(settings_.initSeconds, [done = std::move(done)] {
    if (done) done();
  });
}

std::unique_ptr<BannerView> SimulatedAds::CreateBanner(const std::string& /*adUnitId*/, AdSize size,
                                                       AdPosition /*position*/) {
  return std::make_unique<Banner>(weak_from_this(), size);
}

// The consent is read at the load, so an ad already loaded keeps its personalised mark if the
// player's answer changes before the show. done gets either an ad and no error, or nullptr and the
// error. `what` is captured as a bare pointer, so callers must pass text that outlives the delay,
// as their literals do.
template <class View, class Ad>
void SimulatedAds::LoadFullScreen(Kind kind, const char* what, double length, const std::string& adUnitId,
                                  Loaded<Ad> done) {
  const bool personalised = PlayerConsent::AllowsPersonalisedAds();
  const Creative creative = PickCreative();
  const bool fills = Draw(settings_.fillRate);
  thread_->After(settings_.loadSeconds, [this, kind, what, length, adUnitId, personalised, creative, fills,
                                         done = std::move(done)] {
    if (!done) return;
    if (!fills) {
      done(nullptr, AdError{std::string("no fill: the network has no ") + what + " for " + adUnitId + " now"});
      return;
    }
    auto ad = std::make_shared<FullScreenState>(weak_from_this(), kind, creative, personalised);
    // Must be set before the ad is handed out: ShowWith passes self to Open, which refuses an
    // empty pointer.
    ad->self = ad;
    ad->look.length = length;
    done(std::make_shared<View>(ad), std::nullopt);
  });
}

void SimulatedAds::LoadInterstitial(const std::string& adUnitId, const AdRequest& /*request*/,
                                    Loaded<InterstitialAd> done) {
  LoadFullScreen<Interstitial>(Kind::Interstitial, "ad", settings_.closeAfterSeconds, adUnitId, std::move(done));
}

void SimulatedAds::LoadRewarded(const std::string& adUnitId, const AdRequest& /*request*/, Loaded<RewardedAd> done) {
  LoadFullScreen<Rewarded>(Kind::Rewarded, "video", settings_.videoSeconds, adUnitId, std::move(done));
}

bool SimulatedAds::Open(const std::shared_ptr<FullScreenState>& ad, std::string& error) {
  if (!ad || !ad->CanShow()) {
    error = "the ad was shown already";
    return false;
  }
  // A shown ad is used up, whether it opens or not.
  ad->shown_ = true;
  if (showing_) {
    error = "another ad is on the screen";
    return false;
  }
  if (!fullScreenView_) {
    error = "there is no screen to show the ad on";
    return false;
  }
  // Drawn last, so a show refused for one of the reasons above leaves the random sequence
  // untouched.
  if (Draw(settings_.showFailRate)) {
    error = "the ad could not be opened";
    return false;
  }
  showing_ = ad;
  showing_->look.seconds = 0;
  showing_->look.earned = false;
  return true;
}

// Points into the state that showing_ holds, so it must not be kept past Close.
const SimulatedAds::Showing* SimulatedAds::FullScreen() const {
  return showing_ ? &showing_->look : nullptr;
}

// With a length of 10, a video at 9.9 seconds earns on a tick of 0.2. The earned flag keeps later
// ticks from posting the reward again, and the ad stays up until Close. A negative step counts as
// 0.
void SimulatedAds::Tick(double realSeconds) {
  if (!showing_) return;
  Showing& look = showing_->look;
  look.seconds += std::max(0.0, realSeconds);
  if (look.kind == Kind::Rewarded && !look.earned && look.seconds >= look.length) {
    look.earned = true;
    thread_->After(0, [ad = showing_] { ad->Earned(); });
  }
}

bool SimulatedAds::CanClose() const {
  if (!showing_) return false;
  // A video may be closed at any moment (its reward is then lost); an
  // interstitial after its wait.
  return showing_->look.kind == Kind::Rewarded || showing_->look.seconds >= showing_->look.length;
}

// showing_ is emptied before the callback is posted, so a closed handler that leads to another
// show finds the screen free.
void SimulatedAds::Close() {
  if (!CanClose()) return;
  auto ad = std::move(showing_);
  showing_.reset();
  thread_->After(0, [ad] { ad->Closed(); });
}

// Searches from the newest back. If A and then B were shown and B is loading again, A is visible
// until B has its ad.
std::optional<SimulatedAds::BannerLook> SimulatedAds::VisibleBanner() const {
  for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
    auto s = it->lock();
    if (!s || s->destroyed || !s->shown || !s->loaded) continue;
    return BannerLook{s->size, s->personalised, s->creative};
  }
  return std::nullopt;
}

}  // namespace sdk
