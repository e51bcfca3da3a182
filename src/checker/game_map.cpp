/*
 * Turns a game model into one Graphviz digraph on a stream. The writer walks the model from the
 * first room, gives each room a node id, gathers the moves into edges, and only then prints nodes
 * and edges. Gathering comes before printing because it also discovers the rooms that a move names
 * but that have no file. Text from the game reaches the output through DotString, while node ids
 * are made here (r1, m1, anywhere), so a room name cannot upset the syntax.
 */
#include "checker/game_map.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "console/text/visible_text.h"
#include "files/paths.h"

namespace korqun::check {
namespace {

// A DOT string: game bytes in their visible form, lines joined by "\n".
std::string DotString(const std::vector<std::string>& lines) {
  std::string out = "\"";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) out += "\\n";
    for (char c : VisibleUtf8(lines[i])) {
      // A quote or backslash from the game would end or alter the DOT string, so it is escaped;
      // the separator above bypasses this step and stays a DOT line break.
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out + "\"";
}

std::string LowerCase(std::string text) {
  for (char& c : text) {
    // Only ASCII letters change, whatever the locale; other bytes pass through untouched.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Words joined by ", ", a new line begun before a line grows too long.
std::vector<std::string> Wrapped(const std::vector<std::string>& words) {
  constexpr std::size_t kWidth = 24;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i] + (i + 1 < words.size() ? "," : "");
    // The 1 counts the joining blank. "go north," (9 bytes) and "open door," (10) share a line of
    // 20; "climb" would make it 26, so it begins a new one. A word longer than the width gets a
    // line to itself and is not cut.
    if (!lines.empty() && lines.back().size() + 1 + word.size() <= kWidth) {
      lines.back() += " " + word;
    } else {
      lines.push_back(word);
    }
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : ", ") + word;
  return out;
}

constexpr std::size_t kShownNames = 3;

// The kind is part of an edge's identity: a command and a timer that lead from one room to the
// same other room stay two edges.
enum class MoveKind { kAction, kTimer, kPass };

struct Edge {
  std::string from;  // node ids
  std::string to;
  MoveKind kind;
  std::vector<std::string> names;  // typed commands or timer names, in file order
};

class MapWriter {
 public:
  MapWriter(std::ostream& out, const GameModel& model)
      : out_(out), model_(model), reach_(WalkFromFirstRoom(model)) {}

  void Write() {
    std::size_t number = 0;
    // Every room needs its id before the first move is added, because Node takes a name without an
    // id for a missing room. The map's order makes the numbering follow the sorted room names.
    for (const auto& [name, room] : model_.rooms) ids_[name] = "r" + std::to_string(++number);
    for (const auto& [name, room] : model_.rooms) {
      if (room.passOn) Add(name, room.passOn->room, MoveKind::kPass, "%P");
      AddBlocks(room.file, ids_.at(name));
    }
    bool anywhere = false;
    bool anywhereWins = false;
    bool anywhereLoses = false;
    if (model_.globalActions) {
      anywhere = AddBlocks(*model_.globalActions, "anywhere");
      for (const Block& block : model_.globalActions->blocks) {
        if (!block.findable) continue;
        anywhereWins = anywhereWins || block.wins;
        anywhereLoses = anywhereLoses || block.loses;
      }
    }

    out_ << "digraph map {\n";
    out_ << "  graph [label=" << DotString({model_.title})
         << ", labelloc=t, fontname=\"Helvetica\"];\n";
    out_ << "  node [shape=box, style=rounded, fontname=\"Helvetica\"];\n";
    out_ << "  edge [fontname=\"Helvetica\", fontsize=10];\n";
    for (const auto& [name, room] : model_.rooms) WriteRoom(name, room);
    for (const auto& [name, id] : missing_) {
      out_ << "  " << id << " [label=" << DotString({RoomFileName(name).substr(6), "(missing)"})
           << ", class=\"missing\", style=dashed, color=red, fontcolor=red];\n";
    }
    // An ending in a global block is enough for this node, even when no global block moves the
    // player.
    if (anywhere || anywhereWins || anywhereLoses) {
      std::vector<std::string> label = {"anywhere"};
      std::string kinds = "anywhere";
      Ending(anywhereWins, anywhereLoses, label, kinds);
      out_ << "  anywhere [label=" << DotString(label) << ", class=\"" << kinds
           << "\", shape=ellipse, style=dashed];\n";
    }
    for (const Edge& edge : edges_) {
      std::vector<std::string> names = edge.names;
      if (edge.kind == MoveKind::kAction) {
        for (std::string& command : names) command = LowerCase(command);
      }
      // A long list of commands is cut short in the picture; the tooltip
      // (shown on hover in SVG) keeps them all.
      std::vector<std::string> shown = names;
      if (shown.size() > kShownNames) {
        // Five commands become the first three and "+2 more".
        shown.resize(kShownNames);
        shown.push_back("+" + std::to_string(names.size() - kShownNames) + " more");
      }
      out_ << "  " << edge.from << " -> " << edge.to << " [label=" << DotString(Wrapped(shown));
      if (shown.size() != names.size()) out_ << ", tooltip=" << DotString({Joined(names)});
      switch (edge.kind) {
        case MoveKind::kAction:
          out_ << ", class=\"action\"";
          break;
        case MoveKind::kTimer:
          out_ << ", class=\"timer\", color=blue, fontcolor=blue";
          break;
        case MoveKind::kPass:
          out_ << ", class=\"pass\", color=darkorange3, fontcolor=darkorange3";
          break;
      }
      if (edge.from == "anywhere") out_ << ", style=dashed";
      out_ << "];\n";
    }
    out_ << "}\n";
  }

 private:
  static void Ending(bool wins, bool loses, std::vector<std::string>& label, std::string& kinds) {
    if (wins) kinds += " win";
    if (loses) kinds += " lose";
    if (wins && loses) {
      label.push_back("WIN, LOSE");
    } else if (wins || loses) {
      label.push_back(wins ? "WIN" : "LOSE");
    }
  }

  void WriteRoom(const std::string& name, const Room& room) {
    std::vector<std::string> label;
    if (room.title) label.push_back(*room.title);
    label.push_back(RoomFileName(name).substr(6));  // without "rooms/"
    std::string kinds = "room";
    std::string attributes;
    if (model_.firstRoom && name == *model_.firstRoom) {
      kinds += " start";
      attributes += ", peripheries=2";
    }
    // Without a first room the walk is empty and would grey every room, so nothing is marked then.
    if (model_.firstRoom && reach_.rooms.count(name) == 0) {
      kinds += " unreached";
      attributes += ", style=\"rounded,filled\", fillcolor=grey92, color=grey60, fontcolor=grey45";
    }
    bool wins = false;
    bool loses = false;
    for (const Block& block : room.file.blocks) {
      if (!block.findable) continue;
      wins = wins || block.wins;
      loses = loses || block.loses;
    }
    Ending(wins, loses, label, kinds);
    // A room that can do both is drawn as a winning one; its label and class still name both
    // endings. This comes after the grey attributes so that its colour is the later one and holds.
    if (wins) {
      attributes += ", penwidth=2, color=darkgreen";
    } else if (loses) {
      attributes += ", penwidth=2, color=red3";
    }
    out_ << "  " << ids_.at(name) << " [label=" << DotString(label) << ", class=\"" << kinds << "\""
         << attributes << "];\n";
  }

  std::string Node(const std::string& room) {
    auto found = ids_.find(room);
    if (found != ids_.end()) return found->second;
    auto [missing, added] = missing_.emplace(room, "");
    // The size already counts the entry just added, so the first missing room is "m1".
    if (added) missing->second = "m" + std::to_string(missing_.size());
    return missing->second;
  }

  void Add(const std::string& fromRoom, const std::string& to, MoveKind kind,
           const std::string& name) {
    AddFrom(ids_.at(fromRoom), to, kind, name);
  }

  void AddFrom(const std::string& from, const std::string& toRoom, MoveKind kind,
               const std::string& name) {
    const std::string to = Node(toRoom);
    // Parallel moves make one edge: found, and its names kept once each, in
    // logarithmic time, so that a room of many moves takes linear time.
    auto [found, added] = edgeAt_.try_emplace({from, to, kind}, edges_.size());
    // The index stored above is the size before this push, which is where the new edge lands;
    // nothing may be pushed in between.
    if (added) edges_.push_back({from, to, kind, {}});
    if (edgeNames_.insert({found->second, name}).second) {
      edges_[found->second].names.push_back(name);
    }
  }

  // The moves of a file's blocks, from the node `from`; true when there is one.
  bool AddBlocks(const BlockFile& file, const std::string& from) {
    bool any = false;
    for (const Block& block : file.blocks) {
      if (!block.findable) continue;
      for (const Move& move : block.gotos) {
        // Each label is paired with each move: a block labelled "@NORTH" and "@N" with one GOTO
        // yields one edge bearing both names. Labels of the other kind are passed over, and the
        // leading mark is dropped from the name.
        for (const std::string& label : block.labels) {
          if (label.front() != (block.timer ? '&' : '@')) continue;
          AddFrom(from, move.room, block.timer ? MoveKind::kTimer : MoveKind::kAction,
                  label.substr(1));
          any = true;
        }
      }
    }
    return any;
  }

  std::ostream& out_;
  // Held by reference, so the model must outlive the writer.
  const GameModel& model_;
  const Reach reach_;
  std::map<std::string, std::string> ids_;      // room name to node id
  std::map<std::string, std::string> missing_;  // rooms named but with no file
  std::vector<Edge> edges_;
  std::map<std::tuple<std::string, std::string, MoveKind>, std::size_t> edgeAt_;
  std::set<std::pair<std::size_t, std::string>> edgeNames_;  // (edge, name) pairs shown
};

}  // namespace

void WriteMap(std::ostream& out, const GameModel& model) {
  MapWriter(out, model).Write();
}

}  // namespace korqun::check
