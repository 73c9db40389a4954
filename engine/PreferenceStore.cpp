#include "engine/PreferenceStore.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/JsonDepth.h"
#include "engine/Log.h"
#include "platform/Platform.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {
// JSON has no NaN nor infinities (the writer would put null, which the
// reader rejects); they are written as these names instead.
const char* NonFiniteName(float f) { return std::isnan(f) ? "NaN" : (f > 0 ? "Infinity" : "-Infinity"); }
std::optional<float> NonFiniteValue(const std::string& name) {
  if (name == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (name == "Infinity") return std::numeric_limits<float>::infinity();
  if (name == "-Infinity") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when the bytes there
// are not one (the JSON reader refuses those).
size_t Utf8SequenceLength(const std::string& s, size_t i) {
  const auto at = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  const unsigned c = at(i);
  auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) { return at(k) >= lo && at(k) <= hi; };
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
  if (c == 0xE0) return cont(i + 1, 0xA0) && cont(i + 2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(i + 1) && cont(i + 2) ? 3 : 0;
  if (c == 0xED) return cont(i + 1, 0x80, 0x9F) && cont(i + 2) ? 3 : 0;
  if (c == 0xF0) return cont(i + 1, 0x90) && cont(i + 2) && cont(i + 3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
  if (c == 0xF4) return cont(i + 1, 0x80, 0x8F) && cont(i + 2) && cont(i + 3) ? 4 : 0;
  return 0;
}

// One byte that is not UTF-8 inside one string would make the JSON reader
// refuse the whole file. So the strings holding such bytes are found first:
// their bad bytes become U+FFFD (so the reader goes on) and their order
// among the text's strings is noted, so the reader can drop their entries.
// Returns whether anything was replaced.
bool MarkBadStrings(const std::string& text, std::string& fixed, std::set<size_t>& bad) {
  size_t index = 0;
  bool inString = false, thisBad = false, any = false;
  size_t copiedUpTo = 0;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (!inString) {
      if (c == '"') {
        inString = true;
        thisBad = false;
      }
      ++i;
      continue;
    }
    if (c == '\\') {
      i += 2;
      continue;
    }
    if (c == '"') {
      if (thisBad) bad.insert(index);
      ++index;
      inString = false;
      ++i;
      continue;
    }
    const size_t n = Utf8SequenceLength(text, i);
    if (n > 0) {
      i += n;
      continue;
    }
    if (!any) fixed.reserve(text.size() + 16);
    any = thisBad = true;
    fixed.append(text, copiedUpTo, i - copiedUpTo);
    fixed += "\xEF\xBF\xBD";
    copiedUpTo = ++i;
  }
  if (any) fixed.append(text, copiedUpTo, std::string::npos);
  return any;
}

// Reads the store file straight into the values, without building the
// document: the sections "ints", "floats" and "strings" hold one entry per
// key; an entry that is not of its section's type is dropped and described,
// and so is a section that is not an object. Other top-level keys ("format")
// are skipped. Loading stays linear in the size of the file.
class StoreReader {
 public:
  using Json = nlohmann::json;
  using Value = PreferenceStore::Value;

  StoreReader(const std::set<size_t>& badStrings, std::vector<std::string>* dropped)
      : badStrings_(badStrings), dropped_(dropped) {}

  std::map<std::string, Value> values;
  bool refused = false;  // not an object at the top, or nested too deep

  bool null() { return Scalar(Kind::Other, {}); }
  bool boolean(bool) { return Scalar(Kind::Other, {}); }
  bool number_integer(Json::number_integer_t v) { return Scalar(Kind::Int, {static_cast<double>(v), v, true}); }
  bool number_unsigned(Json::number_unsigned_t v) {
    const bool fits = v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return Scalar(Kind::Int, {static_cast<double>(v), fits ? static_cast<int64_t>(v) : 0, fits});
  }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Scalar(Kind::Float, {v, 0, false}); }
  bool string(Json::string_t& v) {
    text_ = &v;
    return Scalar(NextStringIsBad() ? Kind::BadString : Kind::String, {});
  }
  bool binary(Json::binary_t&) { return Scalar(Kind::Other, {}); }
  bool key(Json::string_t& k) {
    const bool bad = NextStringIsBad();
    if (depth_ == 1) rootKey_ = k;
    if (depth_ == 2) {
      entryKey_ = k;
      entryKeyBad_ = bad;
    }
    return true;
  }
  bool start_object(std::size_t) { return Open(false); }
  bool start_array(std::size_t) { return Open(true); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

 private:
  enum class Section { None, Ints, Floats, Strings };
  enum class Kind { Int, Float, String, BadString, Other };
  struct Number {
    double asDouble = 0;
    int64_t asInt = 0;
    bool exact = false;  // asInt holds the value exactly
  };

  static Section SectionNamed(const std::string& name) {
    if (name == "ints") return Section::Ints;
    if (name == "floats") return Section::Floats;
    if (name == "strings") return Section::Strings;
    return Section::None;
  }
  static const char* NameOf(Section s) {
    return s == Section::Ints ? "ints" : s == Section::Floats ? "floats" : "strings";
  }

  // Keys and string values come in the order of the text's strings.
  bool NextStringIsBad() { return badStrings_.count(strings_++) > 0; }

  void Drop(const std::string& why) {
    if (dropped_) dropped_->push_back("\"" + entryKey_ + "\" in " + NameOf(section_) + " (" + why + ")");
  }
  void DropSection() {
    if (dropped_) dropped_->push_back("the section \"" + rootKey_ + "\" (not an object)");
  }

  bool Open(bool array) {
    if ((depth_ == 0 && array) || ++depth_ > kMaxStoredJsonDepth) {
      refused = true;
      return false;
    }
    if (depth_ == 2) {
      section_ = SectionNamed(rootKey_);
      if (section_ != Section::None && array) {
        DropSection();
        section_ = Section::None;
      }
    } else if (depth_ == 3 && section_ != Section::None) {
      Drop(array ? "a list" : "an object");
    }
    return true;
  }
  bool Close() {
    if (--depth_ == 1) section_ = Section::None;
    return true;
  }

  bool Scalar(Kind kind, Number n) {
    if (depth_ == 0) {  // the whole text is one value, not an object
      refused = true;
      return false;
    }
    if (depth_ == 1) {
      if (SectionNamed(rootKey_) != Section::None) DropSection();
      return true;
    }
    if (depth_ > 2 || section_ == Section::None) return true;
    if (entryKeyBad_) {
      Drop("its name is not UTF-8");
      return true;
    }
    switch (section_) {
      case Section::Ints:
        if (kind != Kind::Int)
          Drop("not a whole number");
        else if (!n.exact || n.asInt < std::numeric_limits<int>::min() || n.asInt > std::numeric_limits<int>::max())
          Drop("outside the range of a 32-bit integer");
        else
          values[entryKey_] = static_cast<int>(n.asInt);
        break;
      case Section::Floats:
        if (kind == Kind::String) {
          if (auto f = NonFiniteValue(*text_))
            values[entryKey_] = *f;
          else
            Drop("not a number");
        } else if (kind != Kind::Int && kind != Kind::Float) {
          Drop("not a number");
        } else if (std::fabs(n.asDouble) > static_cast<double>(std::numeric_limits<float>::max())) {
          Drop("outside the range of a float");
        } else {
          values[entryKey_] = static_cast<float>(n.asDouble);
        }
        break;
      case Section::Strings:
        if (kind == Kind::String)
          values[entryKey_] = std::move(*text_);
        else
          Drop(kind == Kind::BadString ? "not UTF-8" : "not a text");
        break;
      case Section::None:
        break;
    }
    return true;
  }

  const std::set<size_t>& badStrings_;
  std::vector<std::string>* dropped_;
  size_t strings_ = 0;
  int depth_ = 0;
  Section section_ = Section::None;
  std::string rootKey_, entryKey_;
  bool entryKeyBad_ = false;
  Json::string_t* text_ = nullptr;
};

// A key or a text as a JSON string, bad bytes replaced.
void AppendQuoted(std::string& out, const std::string& s) {
  out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

PreferenceStore& PreferenceStore::Get() {
  static PreferenceStore store;
  return store;
}

void PreferenceStore::Open(platform::Platform* platform, const std::string& path) {
  platform_ = platform;
  path_ = path;
  values_.clear();
  dirty_ = false;
  if (const int removed = platform_->RemoveStaleTemporaries(path_); removed > 0)
    Log::Info("Removed " + std::to_string(removed) + " unfinished save" + (removed == 1 ? "" : "s") + " of " + path_ +
              " left by an earlier run.");
  if (!platform_->FileExists(path_)) return;
  auto text = platform_->ReadFile(path_);
  std::vector<std::string> dropped;
  std::optional<std::map<std::string, Value>> parsed;
  if (text) parsed = Parse(*text, &dropped);
  if (parsed) {
    values_ = std::move(*parsed);
    for (const std::string& d : dropped)
      Log::Warning("The preference store " + path_ + " holds an unreadable entry, left out: " + d);
    return;
  }
  // A name no earlier damaged file has: with a fixed clock (--seed) the
  // ticks alone would repeat and the second copy would replace the first.
  const std::string stem = path_ + ".damaged-" + std::to_string(platform_->LocalClockTicks());
  std::string aside = stem;
  for (int n = 2; platform_->FileExists(aside); ++n) aside = stem + "-" + std::to_string(n);
  if (platform_->RenameFile(path_, aside))
    Log::Warning("The preference store " + path_ + " could not be read; it was set aside as " + aside +
                 " and the game starts with an empty store.");
  else
    Log::Warning("The preference store " + path_ +
                 " could not be read nor set aside; the game starts with an empty store.");
}

void PreferenceStore::Reset() {
  platform_ = nullptr;
  path_.clear();
  values_.clear();
  dirty_ = false;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return defaultValue;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  values_[key] = value;
  dirty_ = true;
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
  values_[key] = value;
  dirty_ = true;
}
void PreferenceStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  dirty_ = true;
}
bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }
void PreferenceStore::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}
void PreferenceStore::DeleteAll() {
  values_.clear();
  dirty_ = true;
}

std::string PreferenceStore::Serialize() const {
  // Written out directly rather than through a document, so saving stays
  // linear in the number of keys; the layout is that of an indented dump.
  // Invalid UTF-8 in a key or a string is replaced and never fails a save.
  std::string ints, floats, strings;
  auto entry = [](std::string& section, const std::string& key) {
    section += section.empty() ? "\n  " : ",\n  ";
    AppendQuoted(section, key);
    section += ": ";
  };
  for (const auto& [k, v] : values_) {
    if (auto* i = std::get_if<int>(&v)) {
      entry(ints, k);
      ints += std::to_string(*i);
    } else if (auto* f = std::get_if<float>(&v)) {
      entry(floats, k);
      floats += std::isfinite(*f) ? Json(*f).dump() : Json(NonFiniteName(*f)).dump();
    } else {
      entry(strings, k);
      AppendQuoted(strings, std::get<std::string>(v));
    }
  }
  auto close = [](const std::string& section) { return section.empty() ? std::string("{}") : "{" + section + "\n }"; };
  return "{\n \"format\": 1,\n \"ints\": " + close(ints) + ",\n \"floats\": " + close(floats) +
         ",\n \"strings\": " + close(strings) + "\n}";
}

std::optional<std::map<std::string, PreferenceStore::Value>> PreferenceStore::Parse(const std::string& text,
                                                                                    std::vector<std::string>* dropped) {
  std::string fixed;
  std::set<size_t> badStrings;
  const bool replaced = MarkBadStrings(text, fixed, badStrings);
  StoreReader reader(badStrings, dropped);
  if (!nlohmann::json::sax_parse(replaced ? fixed : text, &reader) || reader.refused) return std::nullopt;
  return std::move(reader.values);
}

PreferenceStore::~PreferenceStore() { StopWriter(); }

void PreferenceStore::RunBeforeWrite() {
  // A hook that saves again must not start another round of itself.
  if (!beforeWrite || inBeforeWrite_) return;
  inBeforeWrite_ = true;
  beforeWrite();
  inBeforeWrite_ = false;
}

bool PreferenceStore::WriteNow() {
  if (!platform_) return false;
  RunBeforeWrite();
  std::string error;
  if (!platform_->WriteFileAtomic(path_, Serialize(), &error)) {
    Log::Error("The preference store could not be saved to " + path_ + ": " + error);
    return false;
  }
  dirty_ = false;
  return true;
}

bool PreferenceStore::Save() {
  if (!platform_) return false;
  if (writeBehind_) {
    saveRequested_ = true;
    return true;
  }
  return WriteNow();
}

bool PreferenceStore::SetWriteBehind(bool on) {
  if (on == writeBehind_) return false;
  if (on) {
    writeBehind_ = true;
    stopWriter_ = false;
    if (!platform_ || platform_->RunsThreads()) writer_ = std::thread([this] { WriterLoop(); });
    return false;
  }
  StopWriter();
  writeBehind_ = false;
  for (auto& e : writerErrors_) Log::Error(e);
  writerErrors_.clear();
  if (!saveRequested_) return false;
  saveRequested_ = false;
  WriteNow();
  return true;
}

void PreferenceStore::StopWriter() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopWriter_ = true;
  }
  wake_.notify_all();
  writer_.join();
}

void PreferenceStore::EndFrame() {
  if (!writeBehind_) return;
  if (!writer_.joinable()) {
    // No writer thread: the frame's save is written here, once.
    if (saveRequested_ && platform_) {
      saveRequested_ = false;
      WriteNow();
    }
    return;
  }
  if (saveRequested_ && platform_) RunBeforeWrite();
  std::vector<std::string> errors;
  bool handed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    errors.swap(writerErrors_);
    if (saveRequested_ && platform_) {
      pendingText_ = Serialize();
      saveRequested_ = false;
      dirty_ = false;
      handed = true;
    }
  }
  // The writer wakes for a text to write only: a wake a frame for nothing
  // cost the frame loop a system call.
  if (handed) wake_.notify_all();
  for (auto& e : errors) Log::Error(e);
}

void PreferenceStore::WaitForWriter() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return !writing_ && !pendingText_.has_value(); });
}

void PreferenceStore::WriterLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopWriter_ || pendingText_.has_value(); });
    if (pendingText_) {
      std::string text = std::move(*pendingText_);
      pendingText_.reset();
      const std::string path = path_;
      platform::Platform* p = platform_;
      writing_ = true;
      lock.unlock();
      std::string error;
      const bool ok = p && p->WriteFileAtomic(path, text, &error);
      lock.lock();
      writing_ = false;
      idle_.notify_all();
      if (!ok) writerErrors_.push_back("The preference store could not be saved to " + path + ": " + error);
      continue;
    }
    if (stopWriter_) return;
  }
}

}  // namespace engine
