#include "checker/near_names.h"

#include <algorithm>

#include "checker/game_model.h"
#include "files/text.h"

namespace korqun::check {
namespace {

// What a key is made from, so that keys of different kinds never meet.
enum class KeyKind : std::uint64_t {
  kUpperCase = 1,  // the name upper-cased
  kNoBlanks,       // the name without blanks and tabs
  kWhole,          // the name as it is
  kOneLeftOut,     // the name with one character left out, anywhere
  kOneLeftOutAt,   // the same, with the place of the character left out
};

constexpr std::uint64_t kBase = 0x100000001b3ULL;

std::uint64_t Mix(std::uint64_t x) {  // splitmix64's finaliser
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

std::uint64_t KeyOf(KeyKind kind, std::uint64_t hash, std::uint64_t at = 0) {
  return Mix(hash ^ Mix(static_cast<std::uint64_t>(kind) * 0x9e3779b97f4a7c15ULL + at));
}

std::uint64_t Hash(const std::string& text) {
  std::uint64_t hash = 0;
  for (char c : text) hash = hash * kBase + static_cast<unsigned char>(c) + 1;
  return hash;
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t') out += c;
  }
  return out;
}

// The hash of `text` with the character at each place left out, each in
// constant time from the hashes of its beginnings.
std::vector<std::uint64_t> OneLeftOut(const std::string& text) {
  const std::size_t n = text.size();
  std::vector<std::uint64_t> prefix(n + 1, 0);  // prefix[k]: the first k characters
  std::vector<std::uint64_t> power(n + 1, 1);   // kBase to the k
  for (std::size_t k = 0; k < n; ++k) {
    prefix[k + 1] = prefix[k] * kBase + static_cast<unsigned char>(text[k]) + 1;
    power[k + 1] = power[k] * kBase;
  }
  std::vector<std::uint64_t> hashes(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t after = prefix[n] - prefix[i + 1] * power[n - 1 - i];  // text[i+1..n)
    hashes[i] = prefix[i] * power[n - 1 - i] + after;
  }
  return hashes;
}

}  // namespace

void NearNames::Add(const std::string& name) {
  const auto number = static_cast<std::uint32_t>(names_.size());
  names_.push_back(name);
  keys_.push_back({KeyOf(KeyKind::kUpperCase, Hash(UpperCase(name))), number});
  keys_.push_back({KeyOf(KeyKind::kNoBlanks, Hash(WithoutBlanks(name))), number});
  keys_.push_back({KeyOf(KeyKind::kWhole, Hash(name)), number});
  const std::vector<std::uint64_t> leftOut = OneLeftOut(name);
  for (std::size_t i = 0; i < leftOut.size(); ++i) {
    keys_.push_back({KeyOf(KeyKind::kOneLeftOut, leftOut[i]), number});
    keys_.push_back({KeyOf(KeyKind::kOneLeftOutAt, leftOut[i], i), number});
  }
  sorted_ = false;
}

std::optional<std::pair<std::size_t, std::string>> NearNames::Find(const std::string& name) const {
  if (!sorted_) {
    std::sort(keys_.begin(), keys_.end());
    sorted_ = true;
  }
  // The keys a near miss of `name` is filed under: the same upper-cased form
  // or form without blanks; `name` with a character added (the other with
  // one left out), with one left out (the other whole), with one changed
  // (both with one left out at the same place) or with two neighbours swapped
  // (`name` without the first of them, the other without the second).
  std::vector<std::uint64_t> wanted = {KeyOf(KeyKind::kUpperCase, Hash(UpperCase(name))),
                                       KeyOf(KeyKind::kNoBlanks, Hash(WithoutBlanks(name))),
                                       KeyOf(KeyKind::kOneLeftOut, Hash(name))};
  const std::vector<std::uint64_t> leftOut = OneLeftOut(name);
  for (std::size_t i = 0; i < leftOut.size(); ++i) {
    wanted.push_back(KeyOf(KeyKind::kWhole, leftOut[i]));
    wanted.push_back(KeyOf(KeyKind::kOneLeftOutAt, leftOut[i], i));
    wanted.push_back(KeyOf(KeyKind::kOneLeftOutAt, leftOut[i], i + 1));
  }
  std::optional<std::pair<std::size_t, std::string>> best;
  for (std::uint64_t hash : wanted) {
    // The names under one key, in the order added; only an earlier one than
    // the best so far can take its place.
    for (auto it = std::lower_bound(keys_.begin(), keys_.end(), Key{hash, 0});
         it != keys_.end() && it->hash == hash && (!best || it->name < best->first); ++it) {
      if (auto how = NearMiss(name, names_[it->name])) {
        best = {it->name, std::move(*how)};
        break;
      }
    }
  }
  return best;
}

}  // namespace korqun::check
