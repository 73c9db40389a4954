// Our ads network: it behaves as a real one does, so every path of the game's
// ads runs on a machine without one. Loads complete after a delay and bring
// an ad or a "no fill" error by the fill rate; an interstitial shows full
// screen with a close that comes after a few seconds; a rewarded video
// counts down and earns its reward only when it has run to its end; a banner
// sits at the bottom of the screen. Every callback comes on the network's
// own thread (CallbackThread).
//
// The ads are drawn by AdViews (the full-screen ad and the banner), which
// read what to show from here and pass the player's close back, on the
// frame loop.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "sdk/AdsSdk.h"
#include "sdk/CallbackThread.h"

namespace sdk {

struct AdNetworkSettings {
  double fillRate = 1;          // the share of loads that bring an ad, 0 to 1
  double loadSeconds = 2;       // a load's round trip
  double videoSeconds = 10;     // a rewarded video's length
  double showFailRate = 0;      // the share of shows that fail to open, 0 to 1
  double initSeconds = 0;       // the initialisation's round trip
  double closeAfterSeconds = 5;  // an interstitial's close comes after this
};

// One advert of the network's small stock: what a shown ad says.
struct Creative {
  const char* title;
  const char* line;
  const char* action;
  const char* art;  // sprite name
};

class SimulatedAds : public AdsSdk, public std::enable_shared_from_this<SimulatedAds> {
 public:
  // `threaded`: the callbacks come from a worker thread; otherwise from the
  // frame loop's hand-over step. `seed` chooses the fills and the adverts.
  static std::shared_ptr<SimulatedAds> Create(engine::HandOver& handOver, bool threaded, AdNetworkSettings settings,
                                              uint64_t seed);
  ~SimulatedAds() override;

  void Initialize(std::function<void()> done) override;
  std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
  void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, Loaded<InterstitialAd> done) override;
  void LoadRewarded(const std::string& adUnitId, const AdRequest& request, Loaded<RewardedAd> done) override;

  // ---- for the views, on the frame loop
  enum class Kind { Interstitial, Rewarded };
  struct Showing {
    Kind kind = Kind::Interstitial;
    double seconds = 0;  // on the screen so far (real time)
    double length = 0;   // the interstitial's wait for its close, the video's length
    bool earned = false;
    bool personalised = false;
    Creative creative{};
  };
  // The full-screen ad on the screen, if any.
  const Showing* FullScreen() const;
  // The seconds the view has shown it pass.
  void Tick(double realSeconds);
  bool CanClose() const;
  // The player's close: the closed callback follows on the network's thread.
  void Close();
  // Views attach themselves; without a full-screen view a show fails to open.
  void SetFullScreenView(bool present) { fullScreenView_ = present; }

  struct BannerLook {
    AdSize size;
    bool personalised = false;
    Creative creative{};
  };
  // The banner on the screen: the last one shown that has its ad.
  std::optional<BannerLook> VisibleBanner() const;

  static const std::vector<Creative>& Creatives();
  CallbackThread& Thread() { return *thread_; }
  const AdNetworkSettings& Settings() const { return settings_; }

 private:
  SimulatedAds(AdNetworkSettings settings, uint64_t seed) : settings_(settings), rng_(seed) {}

  class FullScreenState;
  class Interstitial;
  class Rewarded;
  class Banner;
  struct BannerState;

  // On the frame loop, in the order of the calls, so a seeded run repeats
  // its fills and adverts whatever the thread does.
  bool Draw(double chance);
  Creative PickCreative();
  // A full-screen ad of `kind` whose view lasts `length` seconds: after the
  // load delay `done` has it as a `View`, or a "no fill" error naming the
  // `what` ("ad", "video") the network has none of.
  template <class View, class Ad>
  void LoadFullScreen(Kind kind, const char* what, double length, const std::string& adUnitId, Loaded<Ad> done);
  // The show of `ad`, on the frame loop; false with the reason when it cannot open.
  bool Open(const std::shared_ptr<FullScreenState>& ad, std::string& error);

  AdNetworkSettings settings_;
  std::mutex rngMutex_;
  std::mt19937_64 rng_;
  std::shared_ptr<FullScreenState> showing_;  // frame loop
  bool fullScreenView_ = false;
  std::vector<std::weak_ptr<BannerState>> banners_;  // frame loop; in the order shown
  // Last, so it stops first: no call of it runs once the rest goes.
  std::unique_ptr<CallbackThread> thread_;
};

}  // namespace sdk
