/*
 * Plays the app store from a Config: the update and review clients answer with the errors and
 * versions set there, and what a real store would install or show is only logged. Each client
 * holds its own copy of the settings, so it does not depend on the store that made it. Answers
 * leave through NextFrame as pending results. The update check rests on CompareVersions, which
 * splits both versions into numbers with VersionParts.
 */
#include "sdk/AppStore.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/Log.h"

namespace sdk {

namespace {

std::unique_ptr<AppStore>& CurrentStore() {
  static std::unique_ptr<AppStore> s;
  return s;
}

// Two names differ from their enumerators: None is "NoError" and Internal is "InternalError", so
// looking up "Internal" finds nothing.
constexpr std::pair<StoreError, const char*> kErrorNames[] = {
    {StoreError::None, "NoError"},
    {StoreError::ApiNotAvailable, "ApiNotAvailable"},
    {StoreError::NetworkError, "NetworkError"},
    {StoreError::StoreNotFound, "StoreNotFound"},
    {StoreError::UpdateNotAllowed, "UpdateNotAllowed"},
    {StoreError::UserCanceled, "UserCanceled"},
    {StoreError::Internal, "InternalError"},
};

// "1.10" gives {1, 10}. The loop runs while i <= size so that the empty part after a trailing dot
// is seen: "1." is refused, as are "" and "1..2".
std::optional<std::vector<long>> VersionParts(const std::string& v) {
  std::vector<long> parts;
  size_t i = 0;
  while (i <= v.size()) {
    const size_t dot = v.find('.', i);
    const std::string part = v.substr(i, dot == std::string::npos ? std::string::npos : dot - i);
    // Nine digits at most keep the value within a 32-bit long. The digit test also refuses signs
    // and spaces, which strtol would accept.
    if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    parts.push_back(std::strtol(part.c_str(), nullptr, 10));
    if (dot == std::string::npos) break;
    i = dot + 1;
  }
  return parts;
}

class StandInUpdateClient : public AppUpdateClient {
 public:
  explicit StandInUpdateClient(const StandInAppStore::Config& c) : c_(c) {}

  PendingPtr<UpdateInfoAnswer> GetUpdateInfo() override {
    UpdateInfoAnswer a;
    a.error = c_.checkError;
    if (a.error != StoreError::None) return NextFrame(a);
    // Without a latest version the app is compared with itself, so a well-formed version gives
    // NotAvailable.
    const std::string latest = c_.latestVersion.empty() ? c_.appVersion : c_.latestVersion;
    a.info.version = latest;
    const std::optional<int> order = CompareVersions(latest, c_.appVersion);
    if (!order) {
      engine::Log::Warning("App store (stand-in): the latest version \"" + latest + "\" is not a version number");
      a.info.availability = UpdateAvailability::Unknown;
    } else if (*order > 0) {
      // The in-progress setting counts only when the store's version is higher: with the app at
      // 1.9 and the store at 1.10, it turns Available into InProgress.
      a.info.availability = c_.updateInProgress ? UpdateAvailability::InProgress : UpdateAvailability::Available;
    } else {
      a.info.availability = UpdateAvailability::NotAvailable;
    }
    return NextFrame(a);
  }

  // The kind picks which configured error is answered; info supplies only the version for the log.
  PendingPtr<StoreError> StartUpdate(const UpdateInfo& info, const UpdateOptions& options) override {
    const bool immediate = options.kind == UpdateKind::Immediate;
    const StoreError e = immediate ? c_.immediateError : c_.flexibleError;
    if (e == StoreError::None)
      engine::Log::Info(immediate ? "App store (stand-in): the immediate update to " + info.version +
                                        " would now install and restart the game"
                                  : "App store (stand-in): the update to " + info.version +
                                        " would now download in the background");
    return NextFrame(e);
  }

 private:
  StandInAppStore::Config c_;
};

class StandInReviewClient : public ReviewClient {
 public:
  explicit StandInReviewClient(const StandInAppStore::Config& c) : c_(c) {}

  PendingPtr<ReviewTicketAnswer> RequestReviewFlow() override {
    ReviewTicketAnswer a;
    a.error = c_.reviewRequestError;
    // The number rises only on success and belongs to this client, so a new client starts again at
    // "review-1".
    if (a.error == StoreError::None) a.ticket.id = "review-" + std::to_string(++tickets_);
    return NextFrame(a);
  }

  PendingPtr<StoreError> LaunchReviewFlow(const ReviewTicket& ticket) override {
    if (c_.reviewLaunchError == StoreError::None)
      engine::Log::Info("App store (stand-in): the review card (" + ticket.id +
                        ") would show now, if the store decides to show it");
    return NextFrame(c_.reviewLaunchError);
  }

 private:
  StandInAppStore::Config c_;
  int tickets_ = 0;
};

}  // namespace

const char* StoreErrorName(StoreError error) {
  for (const auto& [e, name] : kErrorNames)
    if (e == error) return name;
  return "InternalError";
}

std::optional<StoreError> StoreErrorByName(const std::string& name) {
  for (const auto& [e, n] : kErrorNames)
    if (name == n) return e;
  return std::nullopt;
}

const char* UpdateAvailabilityName(UpdateAvailability availability) {
  switch (availability) {
    case UpdateAvailability::NotAvailable:
      return "NotAvailable";
    case UpdateAvailability::Available:
      return "Available";
    case UpdateAvailability::InProgress:
      return "InProgress";
    case UpdateAvailability::Unknown:
      break;
  }
  return "Unknown";
}

// The first differing part decides. "1.2" against "1.2.1" compares 1 with 1, 2 with 2, then 0 with
// 1, and gives -1; "1.2" and "1.2.0" are equal.
std::optional<int> CompareVersions(const std::string& a, const std::string& b) {
  auto pa = VersionParts(a), pb = VersionParts(b);
  if (!pa || !pb) return std::nullopt;
  const size_t n = std::max(pa->size(), pb->size());
  for (size_t i = 0; i < n; ++i) {
    const long x = i < pa->size() ? (*pa)[i] : 0, y = i < pb->size() ? (*pb)[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

AppStore* AppStore::Current() { return CurrentStore().get(); }
// Destroys the store set before, so pointers from an earlier Current() end here.
void AppStore::SetCurrent(std::unique_ptr<AppStore> store) { CurrentStore() = std::move(store); }

std::unique_ptr<AppUpdateClient> StandInAppStore::CreateUpdateClient() {
  return std::make_unique<StandInUpdateClient>(config_);
}

std::unique_ptr<ReviewClient> StandInAppStore::CreateReviewClient() {
  return std::make_unique<StandInReviewClient>(config_);
}

}  // namespace sdk
