// The analytics service and the crash reporter as the game sees them, and
// their stand-ins: events go as JSON lines to "analytics.jsonl" in the data
// folder (and to an address when one is set); crash reports are written by
// the platform's own handler into the data folder.
//
// Neither keeps nor sends anything before the player allows analytics
// (`SetConsent`): events that come while the question is open wait in
// memory, a refusal drops them and everything after.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sdk/Pending.h"

namespace platform {
class Platform;
}

namespace sdk {

// The answer of the dependency check; only Available lets events go.
enum class DependencyStatus { Available = 0, Missing, UpdateRequired, Disabled, Failed };
const char* DependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> DependencyStatusByName(const std::string& name);

// What the player said to analytics.
enum class AnalyticsConsent { Unanswered, Granted, Denied };

struct EventParameter {
  std::string name;
  std::variant<std::string, int64_t, double> value;
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;

  // Checks (and where it can, fixes) what the service needs on this machine.
  virtual PendingPtr<DependencyStatus> CheckAndFixDependencies() = 0;
  virtual void LogEvent(const std::string& name) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<EventParameter>& parameters) = 0;
  virtual void SetUserId(const std::string& id) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  // The realtime database client's address; empty while none is configured.
  virtual std::string DatabaseUrl() const = 0;
  virtual void SetDatabaseUrl(const std::string& url) = 0;
  virtual void SetConsent(AnalyticsConsent consent) = 0;

  // The service of this run; null until one is set.
  static AnalyticsService* Current();
  static void SetCurrent(std::unique_ptr<AnalyticsService> service);
};

class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  virtual void SetCollectionEnabled(bool enabled) = 0;
  virtual void SetUserId(const std::string& id) = 0;
  virtual void SetConsent(AnalyticsConsent consent) = 0;

  static CrashReporter* Current();
  static void SetCurrent(std::unique_ptr<CrashReporter> reporter);
};

// The stand-in analytics service.
class JsonLinesAnalytics : public AnalyticsService {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  // Events kept while the player has not answered; later ones are dropped.
  static constexpr size_t kHeldLimit = 256;

  struct Config {
    std::string filePath;                                    // where the lines go
    std::string postUrl;                                     // empty: the file only
    DependencyStatus dependencies = DependencyStatus::Available;  // what the check answers
  };
  JsonLinesAnalytics(platform::Platform* platform, Config config);

  PendingPtr<DependencyStatus> CheckAndFixDependencies() override;
  void LogEvent(const std::string& name) override;
  void LogEvent(const std::string& name, const std::vector<EventParameter>& parameters) override;
  void SetUserId(const std::string& id) override { userId_ = id; }
  void SetUserProperty(const std::string& name, const std::string& value) override;
  std::string DatabaseUrl() const override { return databaseUrl_; }
  void SetDatabaseUrl(const std::string& url) override { databaseUrl_ = url; }
  void SetConsent(AnalyticsConsent consent) override;

  // Events waiting for the player's answer.
  size_t Held() const { return held_.size(); }

 private:
  void Emit(const std::string& name, const std::vector<EventParameter>* parameters);
  void Write(const std::string& line);

  platform::Platform* platform_;
  Config config_;
  AnalyticsConsent consent_ = AnalyticsConsent::Unanswered;
  std::string userId_;
  std::vector<std::pair<std::string, std::string>> userProperties_;
  std::string databaseUrl_;
  std::vector<std::string> held_;
  bool heldFullWarned_ = false;
  bool writeFailedWarned_ = false;
  // Shared with the posts' answers, which may come after this is gone.
  std::shared_ptr<bool> postFailedWarned_ = std::make_shared<bool>(false);
};

// The stand-in crash reporter: while collection is on and the player allows
// it, a crash leaves `kReportName` in the data folder (the platform's
// handler writes it); the next start logs that it is there and keeps it as
// `kPreviousName`.
class LocalCrashReporter : public CrashReporter {
 public:
  static constexpr const char* kReportName = "crash-report.txt";
  static constexpr const char* kPreviousName = "crash-report.previous.txt";

  LocalCrashReporter(platform::Platform* platform, std::string appVersion);
  // Logs a report an earlier run left, and keeps it as the previous one.
  // True when there was one.
  bool CheckEarlierReport();

  void SetCollectionEnabled(bool enabled) override;
  void SetUserId(const std::string& id) override;
  void SetConsent(AnalyticsConsent consent) override;

  bool Collecting() const { return collecting_; }

 private:
  void Apply();
  platform::Platform* platform_;
  std::string appVersion_;
  std::string userId_;
  bool enabled_ = false;
  AnalyticsConsent consent_ = AnalyticsConsent::Unanswered;
  bool armed_ = false;
  bool armFailed_ = false;
  bool collecting_ = false;
};

// The player's answer about analytics, asked by the analytics every frame;
// the consent service sets where it comes from. Unset, it is Unanswered.
void SetAnalyticsConsentQuery(std::function<AnalyticsConsent()> query);
AnalyticsConsent AnalyticsConsentNow();

}  // namespace sdk
