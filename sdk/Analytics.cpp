/*
 * Turns events into JSON lines and runs crash reporting, both governed by the player's answer
 * about analytics. An event passes from LogEvent through Emit, which builds the line, to Write,
 * which appends it to a file and posts it if an address is set; while the answer is open, lines
 * wait in memory until SetConsent writes or drops them. The crash reporter's setters store their
 * value and end in Apply, which arms and switches the platform's handler.
 */
#include "sdk/Analytics.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/WallClock.h"
#include "platform/Platform.h"
#include "sdk/WebRequests.h"

namespace sdk {

namespace {

std::unique_ptr<AnalyticsService>& CurrentService() {
  static std::unique_ptr<AnalyticsService> s;
  return s;
}

std::unique_ptr<CrashReporter>& CurrentReporter() {
  static std::unique_ptr<CrashReporter> r;
  return r;
}

std::function<AnalyticsConsent()>& ConsentQuery() {
  static std::function<AnalyticsConsent()> q;
  return q;
}

constexpr std::pair<DependencyStatus, const char*> kStatusNames[] = {
    {DependencyStatus::Available, "Available"}, {DependencyStatus::Missing, "Missing"},
    {DependencyStatus::UpdateRequired, "UpdateRequired"}, {DependencyStatus::Disabled, "Disabled"},
    {DependencyStatus::Failed, "Failed"}};

std::string UtcStamp() {
  const engine::CivilTime t = engine::WallClock::UtcNow();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

}  // namespace

// A value that is not in the table reads as "Failed". The reverse lookup has no such fallback and
// matches exactly: "available" gives nullopt.
const char* DependencyStatusName(DependencyStatus status) {
  for (const auto& [s, name] : kStatusNames)
    if (s == status) return name;
  return "Failed";
}

std::optional<DependencyStatus> DependencyStatusByName(const std::string& name) {
  for (const auto& [s, n] : kStatusNames)
    if (name == n) return s;
  return std::nullopt;
}

AnalyticsService* AnalyticsService::Current() { return CurrentService().get(); }
// The old service is destroyed here, so a pointer taken from Current() earlier must not be used
// afterwards.
void AnalyticsService::SetCurrent(std::unique_ptr<AnalyticsService> service) { CurrentService() = std::move(service); }
CrashReporter* CrashReporter::Current() { return CurrentReporter().get(); }
void CrashReporter::SetCurrent(std::unique_ptr<CrashReporter> reporter) { CurrentReporter() = std::move(reporter); }

void SetAnalyticsConsentQuery(std::function<AnalyticsConsent()> query) { ConsentQuery() = std::move(query); }

AnalyticsConsent AnalyticsConsentNow() {
  return ConsentQuery() ? ConsentQuery()() : AnalyticsConsent::Unanswered;
}

// ------------------------------------------------------ the stand-in ---

JsonLinesAnalytics::JsonLinesAnalytics(platform::Platform* platform, Config config)
    : platform_(platform), config_(std::move(config)) {}

PendingPtr<DependencyStatus> JsonLinesAnalytics::CheckAndFixDependencies() { return NextFrame(config_.dependencies); }

// Null leaves "params" out of the line, whereas an empty vector through the other overload writes
// an empty object.
void JsonLinesAnalytics::LogEvent(const std::string& name) { Emit(name, nullptr); }

void JsonLinesAnalytics::LogEvent(const std::string& name, const std::vector<EventParameter>& parameters) {
  Emit(name, &parameters);
}

void JsonLinesAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  for (auto& [n, v] : userProperties_)
    if (n == name) {
      v = value;
      return;
    }
  userProperties_.emplace_back(name, value);
}

// Time, user id and properties are fixed when the event is logged, so a line that is held and
// written later still shows the state of that moment.
void JsonLinesAnalytics::Emit(const std::string& name, const std::vector<EventParameter>* parameters) {
  if (consent_ == AnalyticsConsent::Denied) return;
  nlohmann::ordered_json line;
  line["time"] = UtcStamp();
  line["event"] = name;
  if (!userId_.empty()) line["userId"] = userId_;
  if (!userProperties_.empty()) {
    nlohmann::ordered_json props = nlohmann::ordered_json::object();
    for (const auto& [n, v] : userProperties_) props[n] = v;
    line["userProperties"] = std::move(props);
  }
  if (parameters) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // Visiting the variant keeps the type: the number 5 is written bare, the string "5" in quotes.
    // Of two parameters with one name, the later value wins.
    for (const EventParameter& p : *parameters)
      std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    line["params"] = std::move(params);
  }
  // Texts from outside (a country lookup's answer) may hold bytes that are
  // not UTF-8: they are replaced rather than let the line fail.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (consent_ == AnalyticsConsent::Granted) {
    Write(text);
    return;
  }
  // The earliest events are kept: with 256 held, the 257th is dropped with a warning and later
  // ones silently.
  if (held_.size() < kHeldLimit) {
    held_.push_back(text);
  } else if (!heldFullWarned_) {
    heldFullWarned_ = true;
    engine::Log::Warning("Analytics: no answer about analytics yet; events beyond " + std::to_string(kHeldLimit) +
                         " are dropped");
  }
}

void JsonLinesAnalytics::Write(const std::string& line) {
  // The append comes before the warned flag in the condition, so later lines are still tried after
  // a failure; just the warning is limited to one. A failed append does not stop the post.
  if (platform_ && !config_.filePath.empty() && !platform_->AppendFile(config_.filePath, line + "\n") &&
      !writeFailedWarned_) {
    writeFailedWarned_ = true;
    engine::Log::Warning("Analytics: could not write " + config_.filePath);
  }
  if (config_.postUrl.empty()) return;
  WebRequest post;
  post.method = "POST";
  post.url = config_.postUrl;
  post.body = line;
  post.headers = {{"Content-Type", "application/json"}};
  // One warning a run: an unreachable address would otherwise fill the log.
  SendWebRequest(post, [warned = postFailedWarned_](const platform::HttpResponse& r) {
    if (Succeeded(r) || *warned) return;
    *warned = true;
    engine::Log::Warning("Analytics: posting an event failed: " + FailureText(r));
  });
}

void JsonLinesAnalytics::SetConsent(AnalyticsConsent consent) {
  if (consent == consent_) return;
  consent_ = consent;
  if (consent == AnalyticsConsent::Granted) {
    // Held lines go out in the order they were logged. clear() is needed because a moved-from
    // vector has unspecified content.
    std::vector<std::string> held = std::move(held_);
    held_.clear();
    for (const std::string& line : held) Write(line);
  } else if (consent == AnalyticsConsent::Denied) {
    held_.clear();
  }
}

// --------------------------------------------------- crash reports ---

LocalCrashReporter::LocalCrashReporter(platform::Platform* platform, std::string appVersion)
    : platform_(platform), appVersion_(std::move(appVersion)) {}

// Apply arms the handler with this same report path, so call this before collection starts, while
// a file found there can only come from an earlier run.
bool LocalCrashReporter::CheckEarlierReport() {
  if (!platform_) return false;
  const std::string dir = platform_->DataDir();
  const std::string report = dir + "/" + kReportName;
  if (!platform_->FileExists(report)) return false;
  const std::string previous = dir + "/" + kPreviousName;
  // A rename onto an existing file fails on some systems, so the older report goes first. If the
  // rename fails, the log names the unmoved report and the result is still true.
  if (platform_->FileExists(previous)) platform_->RemoveFile(previous);
  const bool kept = platform_->RenameFile(report, previous);
  engine::Log::Warning("The last run ended in a crash; its report is " + (kept ? previous : report));
  return true;
}

void LocalCrashReporter::SetCollectionEnabled(bool enabled) {
  enabled_ = enabled;
  Apply();
}

void LocalCrashReporter::SetUserId(const std::string& id) {
  userId_ = id;
  Apply();
}

void LocalCrashReporter::SetConsent(AnalyticsConsent consent) {
  consent_ = consent;
  Apply();
}

// The setters may come in any order, since the state is worked out anew here. The handler is armed
// once, when collection is first both enabled and granted; withdrawing either later leaves it
// armed but passes false to EnableCrashReport. A failed arming is not retried.
void LocalCrashReporter::Apply() {
  collecting_ = enabled_ && consent_ == AnalyticsConsent::Granted;
  if (!platform_) return;
  if (collecting_ && !armed_ && !armFailed_) {
    std::string why;
    armed_ = platform_->ArmCrashReport(platform_->DataDir() + "/" + kReportName, &why);
    if (!armed_) {
      armFailed_ = true;
      engine::Log::Info("Crash reports: " + why);
    }
  }
  if (!armed_) return;
  // Rewritten on each pass once armed, so a changed user id reaches the note.
  platform_->SetCrashReportNote("version: " + appVersion_ + "\nbackend: " + platform_->Name() +
                                "\nuser: " + (userId_.empty() ? std::string("Unknown") : userId_) + "\n");
  platform_->EnableCrashReport(collecting_);
}

}  // namespace sdk
