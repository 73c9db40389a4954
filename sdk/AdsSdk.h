// The ads kit as the game's ads wrapper sees it: initialisation, a banner
// view, and interstitial and rewarded ads that are loaded for an ad unit and
// then shown. A real kit fills this interface on a phone; SimulatedAds is
// ours.
//
// Every callback (initialisation, load, close, failure to open, reward) runs
// on the kit's own thread, never on the frame loop and never inside the call
// that asked for it; a caller hands it to the frame loop before it touches
// the game. The calls themselves are made on the frame loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sdk {

// What a request carries besides the ad unit; the game sets nothing in it
// (the kit reads the player's consent itself).
struct AdRequest {};

struct AdError {
  std::string message;
};

// The size of a banner in the kit's units: one unit is 3 of the canvas's
// 1080 units across, so the standard banner (320 x 50) is 960 x 150 of them.
struct AdSize {
  int width = 320, height = 50;
  static constexpr float kCanvasUnitsPerUnit = 3.f;
  static AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Bottom };

// Handlers of a full-screen ad's content; set before the ad is shown.
struct FullScreenEvents {
  std::function<void()> closed;                       // the player closed it
  std::function<void(const AdError&)> failedToOpen;  // Show could not put it on the screen
};

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  // Loaded, not shown yet, not destroyed.
  virtual bool CanShowAd() const = 0;
  virtual void SetEvents(FullScreenEvents events) = 0;
  // The ad goes; its handlers are never called again.
  virtual void Destroy() = 0;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  // `earned` runs when the player has watched the video to its end.
  virtual void Show(std::function<void()> earned) = 0;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // The view goes from the screen; nothing of it is shown again.
  virtual void Destroy() = 0;
  // An ad has arrived for it (any thread).
  virtual bool Loaded() const = 0;
};

class AdsSdk {
 public:
  template <class Ad>
  using Loaded = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

  virtual ~AdsSdk() = default;
  virtual void Initialize(std::function<void()> done) = 0;
  virtual std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
  // `done` gets the ad, or none and an error.
  virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                Loaded<InterstitialAd> done) = 0;
  virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request, Loaded<RewardedAd> done) = 0;

  // The kit of this run; none when ads are switched off.
  static AdsSdk* Current();
  static void SetCurrent(AdsSdk* sdk);
};

}  // namespace sdk
