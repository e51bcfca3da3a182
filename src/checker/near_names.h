// The near-miss hints among many names (rooms, items, timer labels) without
// comparing the name sought with each of them: every name is filed under keys
// that each name differing from it as NearMiss allows shares (its upper-cased
// form, its form without blanks, and its forms with one character left out),
// so a search looks only at the names filed under the keys of the name
// sought, and the time stays linear in the number of names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korqun::check {

class NearNames {
 public:
  // Names are added in the order of preference; the keys are sorted at the
  // first search.
  void Add(const std::string& name);

  // The first name added that NearMiss takes for a near miss of `name`: its
  // number (in the order added) and how the two differ.
  std::optional<std::pair<std::size_t, std::string>> Find(const std::string& name) const;

 private:
  struct Key {
    std::uint64_t hash;
    std::uint32_t name;
    bool operator<(const Key& other) const {
      return hash != other.hash ? hash < other.hash : name < other.name;
    }
  };

  std::vector<std::string> names_;
  mutable std::vector<Key> keys_;
  mutable bool sorted_ = true;
};

}  // namespace korqun::check
