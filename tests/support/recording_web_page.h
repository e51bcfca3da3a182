// A web page for tests of the web console: keeps what the console shows and
// answers its waits from a list of inputs.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/web/web_console.h"

namespace korqun {

inline PageInput LineKey(std::string field, Key key = Key{KeyKind::kEnter, {}, 0}) {
  PageInput input;
  input.kind = PageInput::Kind::kLineKey;
  input.key = std::move(key);
  input.cursor = field.size();
  input.field = std::move(field);
  return input;
}

inline PageInput KeyPress(PageInput::Kind kind = PageInput::Kind::kKey) {
  PageInput input;
  input.kind = kind;
  return input;
}

// Keeps what the console shows: `text` as the plain back end would print it
// (each status row shown as a line of its own, trailing blanks cut), and
// `events` with the clears and the status rows marked. Answers the waits
// from `inputs`; when they run out the console is closed.
class RecordingPage final : public WebPage {
 public:
  void Clear(bool statusToo) override { events += statusToo ? "<clear all>" : "<clear>"; }
  void Append(std::string_view text) override {
    this->text += text;
    events += text;
  }
  void EndLine() override {
    text += '\n';
    events += '\n';
  }
  void ShowStatus(std::string_view row) override {
    std::string trimmed(row);
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    text += trimmed + "\n";
    events += "<status " + std::string(row) + ">";
    statusRows.emplace_back(row);
  }
  void HideStatus() override { events += "<no status>"; }
  PageInput NextLineKey(std::string_view line, std::size_t cursor) override {
    shownLines.push_back(std::string(line) + "|" + std::to_string(cursor));
    return Next();
  }
  void EndLineInput() override { events += "<entered>"; }
  PageInput NextKey() override {
    events += "<key>";
    return Next();
  }

  std::deque<PageInput> inputs;
  std::string text;
  std::string events;
  std::vector<std::string> statusRows;
  std::vector<std::string> shownLines;

 private:
  PageInput Next() {
    if (inputs.empty()) throw ConsoleClosed{};
    PageInput input = inputs.front();
    inputs.pop_front();
    return input;
  }
};

}  // namespace korqun
