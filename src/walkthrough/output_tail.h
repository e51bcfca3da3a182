// The last bytes of a test's output, kept in memory that the test's child
// process shares with korqun-test, so that they can be quoted when the child
// is stopped or crashes. Made before the fork; the child adds, the parent
// reads once the child has ended.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korqun::walkthrough {

class OutputTail {
 public:
  explicit OutputTail(std::size_t capacity);
  ~OutputTail();
  OutputTail(const OutputTail&) = delete;
  OutputTail& operator=(const OutputTail&) = delete;

  // Whether the shared memory could be had; without it nothing is kept.
  bool ok() const { return memory_ != nullptr; }
  // The output from byte `start` of the whole on is `kept`: takes what is new.
  void Update(std::size_t start, std::string_view kept);
  // The last bytes kept, and how many came before them.
  std::string Text() const;
  std::size_t Dropped() const;

 private:
  // The memory holds the number of output bytes so far, then the ring of
  // capacity_ bytes where byte n of the output is kept at n % capacity_.
  std::size_t& Total() const { return *static_cast<std::size_t*>(memory_); }
  char* Ring() const { return static_cast<char*>(memory_) + sizeof(std::size_t); }

  std::size_t capacity_;
  void* memory_ = nullptr;
};

}  // namespace korqun::walkthrough
