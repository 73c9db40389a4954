// Resources by name: text resources and sprites from the game's asset folder,
// sound clips made at start-up, and templates that build scene objects.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace engine {

class SceneObject;

class Resources {
 public:
  using Template = std::function<SceneObject*(SceneObject* parent)>;

  static Resources& Get();
  // Hands every sprite and clip already known to a new platform too.
  void SetPlatform(platform::Platform* p);
  void Clear();

  // A text resource: "<assets>/<name>.txt", or "<assets>/<name>" as it is.
  std::optional<std::string> LoadText(const std::string& name) const;

  // Sprites: SVG files "<assets>/sprites/<name>.svg", handed to the platform
  // once. Returns false when the file is missing (logged as an error unless
  // `reportMissing` is false: a caller with a fallback looks quietly).
  bool LoadSprite(const std::string& name, bool reportMissing = true);
  // A sprite made in code (SVG text).
  void AddSprite(const std::string& name, const std::string& svg);
  bool HasSprite(const std::string& name) const { return sprites_.count(name) > 0; }

  // Sound clips, by full name ("music/p1").
  void AddClip(platform::SoundClipData clip);
  const platform::SoundClipData* Clip(const std::string& name) const;
  // Every clip whose name starts with `folder` ("music/"), in name order.
  std::vector<const platform::SoundClipData*> ClipsIn(const std::string& folder) const;

  // Templates: factories of scene objects by resource path ("prefabs/dot").
  void AddTemplate(const std::string& name, Template t);
  // Builds the object under `parent`; nullptr (and an error in the log) when
  // there is no such template.
  SceneObject* Instantiate(const std::string& name, SceneObject* parent) const;

 private:
  platform::Platform* platform_ = nullptr;
  std::map<std::string, std::string> sprites_;
  std::map<std::string, platform::SoundClipData> clips_;
  std::map<std::string, Template> templates_;
};

}  // namespace engine
