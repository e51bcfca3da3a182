// Where the lookup finds a typed line's label: only a whole line of the room
// file after its "[ACTION]" line, in the label's own letter case, the first
// of them; else in the global action file. Each room is long enough for the
// search to pass whole stretches of it at a time.
#include "rooms/action_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "files/paths.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "support/game_files.h"
#include "support/test_game.h"

namespace korqun {
namespace {

// Blocks that answer other lines, before and after what a case puts there.
std::string Filler(const std::string& name) {
  std::string text;
  for (int k = 0; k < 60; ++k) {
    text += "@" + name + " " + std::to_string(k) + "\r\nSAY Not this.\r\nEND\r\n";
  }
  return text;
}

const std::string kHead = "[KORQUN ROOM]\r\nThe Hall\r\n&DESC\r\nA hall.\r\n";

TEST(ActionLookupTest, FindsTheLabelOnlyAsAWholeLineAfterTheActionLine) {
  using namespace std::string_literals;
  const struct {
    const char* what;
    std::string room;
    std::string answer;  // what the lookup prints; "" when nothing answers
  } cases[] = {
      {"after [ACTION]",
       kHead + "%H\r\n[ACTION]\r\n" + Filler("WALK") + Lines({"@JUMP", "SAY Room.", "END"}),
       "Room.\n\n"},
      {"the first of two",
       kHead + "%H\r\n[ACTION]\r\n" +
           Lines({"@JUMP", "SAY First.", "END", "@JUMP", "SAY Second.", "END"}),
       "First.\n\n"},
      {"in the description only",
       kHead + Lines({"@JUMP", "SAY Description.", "END"}) + "%H\r\n[ACTION]\r\n" + Filler("WALK"),
       "Global.\n\n"},
      {"in a comment only",
       kHead + "%H\r\n[ACTION]\r\n" + Lines({"#@JUMP", "# @JUMP", "SAY Comment.", "END"}) +
           Filler("WALK"),
       "Global.\n\n"},
      {"after a comment that names it",
       kHead + "%H\r\n[ACTION]\r\n" + Lines({"# @JUMP", "@JUMP", "SAY After.", "END"}),
       "After.\n\n"},
      {"as the start of longer lines",
       kHead + "%H\r\n[ACTION]\r\n" + Filler("JUMPS") +
           Lines({"@JUMPING", "SAY Longer.", "END", "@JUMP ", "SAY Blank.", "END", "@JUMP",
                  "SAY Whole.", "END"}),
       "Whole.\n\n"},
      {"as the end of a longer line",
       kHead + "%H\r\n[ACTION]\r\n" + Lines({"X@JUMP", "SAY Inside.", "END"}) + Filler("WALK"),
       "Global.\n\n"},
      {"in other letters", kHead + "%H\r\n[ACTION]\r\n" + Lines({"@Jump", "SAY Case.", "END"}),
       "Global.\n\n"},
      {"at the file's last byte", kHead + "%H\r\n[ACTION]\r\n" + Filler("WALK") + "@JUMP", "\n"},
      {"with a CR as its last byte", kHead + "%H\r\n[ACTION]\r\n" + Filler("WALK") + "@JUMP\r",
       "\n"},
      {"with CR line ends",
       "[KORQUN ROOM]\rThe Hall\r&DESC\rA hall.\r%H\r[ACTION]\r@JUMP\rSAY Lone CR.\rEND\r",
       "Lone CR.\n\n"},
      // An LF alone ends no line: what follows belongs to the line before.
      {"with LF line ends after [ACTION]",
       kHead + "%H\r\n[ACTION]\r\n" + Filler("WALK") + "@JUMP\nSAY LF.\nEND\n", "Global.\n\n"},
      {"after an LF inside a line",
       kHead + "%H\r\n[ACTION]\r\n" + Filler("WALK") + "SAY x\n@JUMP\r\nSAY After LF.\r\nEND\r\n",
       "Global.\n\n"},
      {"after an LF CR pair",
       kHead + "%H\r\n[ACTION]\r\n" + Filler("WALK") + "SAY x\n\r@JUMP\r\nSAY Pair.\r\nEND\r\n",
       "Global.\n\n"},
      {"after CR LF and an empty line",
       kHead + "%H\r\n[ACTION]\r\n" + Filler("WALK") + "\r\n\r@JUMP\r\nSAY Empty.\r\nEND\r\n",
       "Empty.\n\n"},
      {"with NUL bytes in it",
       kHead + "%H\r\n[ACTION]\r\n" + Filler("WALK") + "@JU\0MP\r\nSAY Nul.\r\nEND\r\n"s,
       "Nul.\n\n"},
      {"after a Ctrl-Z",
       kHead + "%H\r\n[ACTION]\r\n" + Filler("WALK") + "\x1a\r\n@JUMP\r\nSAY Gone.\r\nEND\r\n",
       "Global.\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame t;
    t.files.AddFile("g/rooms/hall.rm", c.room);
    t.files.AddFile("g/act.qun", Lines({"@JUMP", "SAY Global.", "END"}));
    t.game.state.gameFolder = "g";
    t.game.state.currentRoom = "hall";
    GameFile room(t.game, RoomPath("g", "hall"), Access::kRead);
    EXPECT_TRUE(HoldsActionLabel(t.game, room, "jump"));
    std::string label = room.label();
    EXPECT_EQ(LookUpAction(t.game, room, "jump", label), Lookup::kAnswered);
    EXPECT_EQ(t.Transcript(), c.answer);
  }
}

}  // namespace
}  // namespace korqun
