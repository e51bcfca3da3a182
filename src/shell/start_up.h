// The start of a run: the banner and the choice of a game folder.
#pragma once

namespace korqun {

struct Game;

inline constexpr const char* kBanner = "Kor-QUN v1.10b build 200708d";

// Shows the banner and asks for the game folder; false when the player
// typed quit.
bool StartUp(Game& game);

}  // namespace korqun
