// What a screen reader's polite live region says as the game goes on, in
// the player's language: the screen that opens, the chain as it grows
// ("2, 2, 4"), the merge's result and the score, the power-up counts, the
// hammer's question, the end of a game and the result. It watches the game
// once a frame and tells the platform (Platform::Announce) only on a
// backend that follows a screen reader (the browser's page).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/SceneObject.h"

class Dot;

class Announcer : public engine::Component {
 public:
  // The lines said so far, oldest first (for tests), at most the last 50.
  const std::vector<std::string>& Said() const { return said_; }
  // Watches even without a screen reader (tests).
  bool always = false;

  void OnStarted() override;
  void OnFrame() override;

 private:
  void Say(const std::string& text);
  void WatchScreens();
  void WatchBoard();

  struct Screen {
    engine::SceneObject* object;
    const char* key;
    bool shown;
  };
  std::vector<Screen> screens_;
  std::vector<int64_t> chain_;
  const Dot* head_ = nullptr;  // the last chain's head, which the merge keeps
  size_t headChain_ = 0;
  int counts_[3] = {-1, -1, -1};
  int tipStatus_ = 0;
  bool ending_ = false;
  std::pair<int, int> cell_{-1, -1};
  std::vector<std::string> said_;
};
