/*
 * Polls the stored avatar index each frame and switches between the image and the fallback.
 */
#include "app/screens/AvatarBadge.h"

#include "app/store/PrefKeys.h"
#include "engine/PreferenceStore.h"
#include "engine/Visuals.h"

void AvatarBadge::OnFrame() {
  if (!image) return;
  const int i = engine::Prefs().GetInt(PrefKeys::SelectedAvatarIndex, -1);
  // An index outside the list counts as no choice.
  const bool chosen = engine::Prefs().HasKey(PrefKeys::SelectedAvatarIndex) && i >= 0 &&
                      i < static_cast<int>(avatars.size());
  if (chosen) image->sprite = avatars[static_cast<size_t>(i)];
  image->Object()->SetActive(chosen);
  if (fallback) fallback->SetActive(!chosen);
}
