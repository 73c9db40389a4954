/*
 * Keeps sprites, sound clips and object factories in maps keyed by name, and passes sprites and
 * clips on to the platform. What is added while no platform is set waits in the maps until
 * SetPlatform hands it over, so adding may come before or after that call. Text is read from the
 * asset folder at each call, while a sprite already in the map is not read again. Clear empties
 * the maps but keeps the platform pointer and tells the platform nothing.
 */
#include "engine/Resources.h"

#include "engine/Log.h"

namespace engine {

Resources& Resources::Get() {
  static Resources r;
  return r;
}

void Resources::SetPlatform(platform::Platform* p) {
  platform_ = p;
  if (!platform_) return;
  for (const auto& [name, svg] : sprites_) platform_->RegisterSprite(name, svg);
  for (const auto& [name, clip] : clips_) platform_->RegisterClip(clip);
}

void Resources::Clear() {
  sprites_.clear();
  clips_.clear();
  templates_.clear();
}

std::optional<std::string> Resources::LoadText(const std::string& name) const {
  if (!platform_) return std::nullopt;
  // Names are our own resource paths; never let one climb out of the folder.
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return std::nullopt;
  const std::string base = platform_->AssetDir() + "/" + name;
  if (auto t = platform_->ReadFile(base + ".txt")) return t;
  return platform_->ReadFile(base);
}

bool Resources::LoadSprite(const std::string& name, bool reportMissing) {
  if (sprites_.count(name)) return true;
  if (!platform_ || name.find("..") != std::string::npos) return false;
  auto svg = platform_->ReadFile(platform_->AssetDir() + "/sprites/" + name + ".svg");
  if (!svg) {
    if (reportMissing) Log::Error("missing sprite: " + name);
    return false;
  }
  AddSprite(name, *svg);
  return true;
}

void Resources::AddSprite(const std::string& name, const std::string& svg) {
  sprites_[name] = svg;
  if (platform_) platform_->RegisterSprite(name, svg);
}

void Resources::AddClip(platform::SoundClipData clip) {
  if (platform_) platform_->RegisterClip(clip);
  // The key is copied out first, because the move below leaves clip.name unspecified.
  std::string name = clip.name;
  clips_[name] = std::move(clip);
}

const platform::SoundClipData* Resources::Clip(const std::string& name) const {
  auto it = clips_.find(name);
  // The pointer leads into the map, so it holds until Clear; adding other clips does not move it.
  return it == clips_.end() ? nullptr : &it->second;
}

std::vector<const platform::SoundClipData*> Resources::ClipsIn(const std::string& folder) const {
  std::vector<const platform::SoundClipData*> out;
  // An empty folder matches every clip.
  for (const auto& [name, clip] : clips_)
    if (name.compare(0, folder.size(), folder) == 0) out.push_back(&clip);
  return out;
}

void Resources::AddTemplate(const std::string& name, Template t) { templates_[name] = std::move(t); }

SceneObject* Resources::Instantiate(const std::string& name, SceneObject* parent) const {
  auto it = templates_.find(name);
  if (it == templates_.end()) {
    Log::Error("missing template: " + name);
    return nullptr;
  }
  return it->second(parent);
}

}  // namespace engine
