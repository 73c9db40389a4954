// The app store's in-app update and in-app review services as the game sees
// them, and a stand-in store that answers from settings: an update is
// available when the latest version it is given is above the app's own, and
// each step can be set to fail with an error of its choice.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/Pending.h"

namespace sdk {

// Errors of the store's operations; None is 0.
enum class StoreError { None = 0, ApiNotAvailable, NetworkError, StoreNotFound, UpdateNotAllowed, UserCanceled, Internal };
const char* StoreErrorName(StoreError error);
std::optional<StoreError> StoreErrorByName(const std::string& name);

// What the store says about a newer version; the numbers are the store's.
enum class UpdateAvailability { Unknown = 0, NotAvailable = 1, Available = 2, InProgress = 3 };
const char* UpdateAvailabilityName(UpdateAvailability availability);

enum class UpdateKind { Immediate, Flexible };
struct UpdateOptions {
  UpdateKind kind = UpdateKind::Immediate;
  bool allowAssetPackDeletion = false;
  static UpdateOptions Immediate() { return {UpdateKind::Immediate, false}; }
  static UpdateOptions Flexible() { return {UpdateKind::Flexible, false}; }
};

struct UpdateInfo {
  UpdateAvailability availability = UpdateAvailability::Unknown;
  std::string version;  // the version the store offers
};
struct UpdateInfoAnswer {
  StoreError error = StoreError::None;
  UpdateInfo info;
};

struct ReviewTicket {
  std::string id;
};
struct ReviewTicketAnswer {
  StoreError error = StoreError::None;
  ReviewTicket ticket;
};

class AppUpdateClient {
 public:
  virtual ~AppUpdateClient() = default;
  virtual PendingPtr<UpdateInfoAnswer> GetUpdateInfo() = 0;
  virtual PendingPtr<StoreError> StartUpdate(const UpdateInfo& info, const UpdateOptions& options) = 0;
};

class ReviewClient {
 public:
  virtual ~ReviewClient() = default;
  virtual PendingPtr<ReviewTicketAnswer> RequestReviewFlow() = 0;
  virtual PendingPtr<StoreError> LaunchReviewFlow(const ReviewTicket& ticket) = 0;
};

class AppStore {
 public:
  virtual ~AppStore() = default;
  virtual std::unique_ptr<AppUpdateClient> CreateUpdateClient() = 0;
  virtual std::unique_ptr<ReviewClient> CreateReviewClient() = 0;

  // The store of this run; null until one is set.
  static AppStore* Current();
  static void SetCurrent(std::unique_ptr<AppStore> store);
};

// -1, 0 or 1 as version `a` is below, equal to or above `b` ("1.10" is above
// "1.9"; a missing part counts as 0). Nullopt when either is not dotted
// whole numbers.
std::optional<int> CompareVersions(const std::string& a, const std::string& b);

// The stand-in store. Nothing is installed: what a store would do is logged.
class StandInAppStore : public AppStore {
 public:
  struct Config {
    std::string appVersion;     // the running app's version
    std::string latestVersion;  // the store's; empty: the app's own
    bool updateInProgress = false;  // an update the app started earlier has not finished
    StoreError checkError = StoreError::None;
    StoreError immediateError = StoreError::None;
    StoreError flexibleError = StoreError::None;
    StoreError reviewRequestError = StoreError::None;
    StoreError reviewLaunchError = StoreError::None;
  };
  explicit StandInAppStore(Config config) : config_(std::move(config)) {}
  std::unique_ptr<AppUpdateClient> CreateUpdateClient() override;
  std::unique_ptr<ReviewClient> CreateReviewClient() override;
  const Config& GetConfig() const { return config_; }

 private:
  Config config_;
};

}  // namespace sdk
