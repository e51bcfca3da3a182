// The web page as the browser build sees it: each call goes to the page's
// script (Module.korqunPage). The waits suspend the program until the page
// answers, so the core's blocking reads need no change.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/web/page.h"

namespace korqun {

class EmscriptenPage final : public WebPage {
 public:
  void Clear(bool statusToo) override;
  void Append(std::string_view text) override;
  void EndLine() override;
  void ShowStatus(std::string_view row) override;
  void HideStatus() override;
  PageInput NextLineKey(std::string_view line, std::size_t cursor) override;
  void EndLineInput() override;
  PageInput NextKey() override;

  // Asks the page to keep the folder (a path relative to the working
  // directory) in its lasting storage; 0 or an errno value.
  static int KeepFolder(const std::string& path);
  // Tells the page that the program has ended.
  static void Ended();
  // Hands the page the next piece of the run's plain transcript.
  static void AddToTranscript(std::string_view text);

  // The page's lock of its game, against its other tabs: true when this page
  // holds it (or the browser has no such locks), false while another does.
  static bool LockGame();
  // The running game for the page to keep, at a prompt, with its screen; the
  // bytes are the page's to store, not to read.
  static void KeepGame(std::string_view bytes);
  // The game is over: the page keeps no game any more.
  static void DropGame();
  // The game the player chose to go on with, as kept; nullopt for a new game.
  static std::optional<std::string> KeptGame();
  // A game that the page kept for another version of its game, which cannot
  // go on in this one, as kept; nullopt for none.
  static std::optional<std::string> FormerGame();
  // Hands the page that game as a saved game's files (.inv, .tim, .sav), to
  // keep among its saved games; returns once the page has done so.
  static void SaveFormerGame(std::string_view inventory, std::string_view timers,
                             std::string_view state);
  // The kept game's bytes are no game this program can go on with: the page
  // sets them aside, and a new game starts.
  static void SetGameAside();
};

}  // namespace korqun
