/*
 * Keeps the newest bytes of a growing output in a mapping that stays shared across a fork, where
 * Update fills a ring and raises a count from which Text and Dropped work out the range still
 * held.
 */
#include "walkthrough/output_tail.h"

#include <sys/mman.h>

#include <algorithm>

namespace korqun::walkthrough {

// At least 1, since positions are taken modulo capacity_.
OutputTail::OutputTail(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {
  void* memory = ::mmap(nullptr, sizeof(std::size_t) + capacity_, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory != MAP_FAILED) memory_ = memory;  // zero-filled: no output yet
}

OutputTail::~OutputTail() {
  if (memory_ != nullptr) ::munmap(memory_, sizeof(std::size_t) + capacity_);
}

void OutputTail::Update(std::size_t start, std::string_view kept) {
  if (memory_ == nullptr) return;
  // With capacity_ 4, a total of 3 and ten bytes from start 0, `from` is 6, and bytes 6 to 9 go to
  // slots 2, 3, 0 and 1.
  const std::size_t end = start + kept.size();
  // Only the bytes not taken yet, and of them only the last capacity_.
  std::size_t from = std::max({Total(), start, end - std::min(end, capacity_)});
  for (; from < end; ++from) Ring()[from % capacity_] = kept[from - start];
  Total() = std::max(Total(), end);
}

std::string OutputTail::Text() const {
  std::string text;
  if (memory_ == nullptr) return text;
  for (std::size_t at = Dropped(); at < Total(); ++at) text += Ring()[at % capacity_];
  return text;
}

std::size_t OutputTail::Dropped() const {
  if (memory_ == nullptr) return 0;
  return Total() - std::min(Total(), capacity_);
}

}  // namespace korqun::walkthrough
