// The start of a run: the banner and the choice of a game folder.
#pragma once

#include <optional>
#include <string>

namespace korqun {

struct Game;

inline constexpr const char* kBanner = "Kor-QUN v1.10b build 200708d";

// Shows the banner and asks for the game folder; false when the player
// typed quit. A given answer is shown after the prompt and taken as if it had
// been typed.
bool StartUp(Game& game, std::optional<std::string> answer = {});

}  // namespace korqun
