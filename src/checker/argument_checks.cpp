/*
 * Turns the texts that commands carry into ready-made messages about the first problem found, or
 * nullopt when there is none. The item and turns checks judge a text by running it through the
 * readers ParseAnswerItem, TextAt and NumericValue and comparing the outcome with what was
 * written. No state is kept between calls, and the small character and trimming helpers serve the
 * block and description checks as well.
 */
#include "checker/argument_checks.h"

#include "checker/findings.h"
#include "files/numbers.h"
#include "files/paths.h"
#include "files/text.h"

namespace korqun::check {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Plain range tests do not depend on the locale and are defined for negative char values, unlike
// std::isalnum.
bool IsAlphanumeric(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool SpellsNoNumber(std::string_view text) {
  // A value of 0 cannot tell a written zero from a missing number, so a "0" anywhere in the text
  // counts as a number: "0" and "x0" both give false.
  return NumericValue(text) == 0 && text.find('0') == std::string_view::npos;
}

std::optional<std::string> ItemProblem(std::string_view item) {
  // Must come first, because front() and back() below are undefined on an empty view.
  if (item.empty()) return "no item is named";
  if (item.front() == '#') {
    return "item " + Quoted(item) +
           " begins with \"#\": the inventory file drops it as a comment line when any item is "
           "removed";
  }
  // The inventory is read back by fields, as a keyboard answer is.
  AnswerItem field = ParseAnswerItem(item);
  // This comparison alone decides whether the item passes; the tests after it only pick the
  // wording, so their order settles which cause is named.
  if (field.text == item && field.alone) return std::nullopt;
  std::string read = " reads it back as " + Quoted(field.text) + ", so it is never found";
  if (item.find(',') != std::string_view::npos) {
    return "item " + Quoted(item) +
           " holds a comma: the inventory reads the parts as separate items, so it is never found";
  }
  if (item.front() == ' ' || item.front() == '\t') {
    return "item " + Quoted(item) + " begins with a blank: the inventory" + read;
  }
  if (item.back() == ' ' || item.back() == '\t') {
    return "item " + Quoted(item) + " ends with a blank: the inventory" + read;
  }
  if (item.front() == '"') {
    return "item " + Quoted(item) + " begins with a double quote: the inventory" + read;
  }
  return "item " + Quoted(item) + ": the inventory" + read;
}

std::optional<std::string> RoomNameProblem(std::string_view room) {
  if (room.empty()) return "no room is named";
  if (!IsSafeRoomName(room)) {
    return "room name " + Quoted(room) + " reaches outside the rooms folder and is refused";
  }
  return std::nullopt;
}

std::optional<std::string> TurnsFieldProblem(std::string_view word, std::string_view line,
                                             std::size_t position, std::string_view name) {
  std::string_view field = TextAt(line, position, 2);
  std::string_view separator = TextAt(line, position + 2, 1);
  // The first column may be a blank, so " 5" and "05" both pass, while "5 " fails on its second
  // column.
  bool fieldOk = field.size() == 2 && IsDigit(field[1]) && (IsDigit(field[0]) || field[0] == ' ');
  if (fieldOk && separator == " ") {
    if (NumericValue(field) == 0) {
      return Quoted(line) + ": a timer started with 0 turns never fires";
    }
    return std::nullopt;
  }
  // What the author most likely meant: a number, then the name.
  std::string_view rest = TextFrom(line, position);
  // If only blanks are left, start and digitsEnd are both npos; the loop then ends at once, and
  // digits and meantName stay empty.
  std::size_t start = rest.find_first_not_of(' ');
  std::size_t digitsEnd = start;
  while (digitsEnd < rest.size() && IsDigit(rest[digitsEnd])) ++digitsEnd;
  std::string_view digits =
      start == std::string_view::npos ? std::string_view{} : rest.substr(start, digitsEnd - start);
  std::size_t nameStart = digitsEnd == std::string_view::npos
                              ? std::string_view::npos
                              : rest.find_first_not_of(' ', digitsEnd);
  std::string_view meantName =
      nameStart == std::string_view::npos ? std::string_view{} : rest.substr(nameStart);

  std::string columns = std::to_string(position) + "-" + std::to_string(position + 1);
  std::string message =
      Quoted(line) + ": the turns field is columns " + columns + " (" + Quoted(field) + ")";
  if (digits.size() > 2) return message + "; at most 99 turns fit in it";
  message += ", so this starts a timer named " + Quoted(name);
  double turns = RoundHalfEven(NumericValue(field));
  message += " for " + std::to_string(static_cast<long long>(turns)) + " turns";
  // A rewrite needs both a number and a name. With position 7, "TIMER 5 BOMB" has the field "5 ",
  // digits "5" and meantName "BOMB", which gives "TIMER 05 BOMB".
  if (!digits.empty() && !meantName.empty()) {
    std::string fixed(word);
    fixed += ' ';
    if (digits.size() == 1) fixed += '0';
    fixed.append(digits);
    fixed += ' ';
    fixed.append(meantName);
    message += "; write " + Quoted(fixed);
  }
  return message;
}

std::optional<std::string> TimerNameProblem(std::string_view name) {
  if (name.empty()) return "no timer is named";
  if (name.front() == ' ') {
    return "timer name " + Quoted(name) + " begins with a blank";
  }
  // Compared in capitals, so "all" and "All" are caught too.
  if (UpperCase(name) == "ALL") {
    return "a timer named " + Quoted(name) + " stops every room timer when it fires";
  }
  return std::nullopt;
}

// The result points into the caller's text, which must outlive it. A text of nothing but blanks
// gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
  std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos) return {};
  std::size_t to = text.find_last_not_of(" \t");
  return text.substr(from, to - from + 1);
}

}  // namespace korqun::check
