// The in-memory file system's disk: what is durable, what is pending, and
// what a power cut leaves of it (memory_file_system.h).
#include <stdexcept>

#include "support/memory_file_system.h"

namespace korqun {
namespace {

// Models a disk on which changes become durable late. disk_ holds the names a power cut would
// leave, diskBytes_ the last durable bytes of files changed since, and pending_ the later changes
// in the order they were made. The Note functions extend or retire that list. AfterPowerCut
// replays it over copies of the durable state, asking a callback for the fate of each change, and
// builds a separate file system from what is left. The two ForEach functions run it over many
// fates and hand each result to a visitor.
std::string_view SurvivalName(Survival survival) {
  switch (survival) {
    case Survival::kLost:
      return "lost";
    case Survival::kCutShort:
      return "cut short";
    case Survival::kWhole:
      return "whole";
  }
  return "?";
}

}  // namespace

// The path leaves all three tables first, so a name has one kind at most, and a change to kNothing
// is a removal.
void MemoryFileSystem::Names::Set(const EntryChange& change) {
  files.erase(change.path);
  links.erase(change.path);
  folders.erase(change.path);
  switch (change.entry.kind) {
    case Entry::Kind::kNothing:
      break;
    case Entry::Kind::kFile:
      files[change.path] = change.entry.file;
      break;
    case Entry::Kind::kLink:
      links[change.path] = change.entry.link;
      break;
    case Entry::Kind::kFolder:
      folders.insert(change.path);
      break;
  }
}

MemoryFileSystem::EntryChange MemoryFileSystem::EntryNow(const std::string& normal) const {
  EntryChange change{normal, {}};
  if (auto file = files_.find(normal); file != files_.end()) {
    change.entry = {Entry::Kind::kFile, file->second, {}};
  } else if (auto link = links_.find(normal); link != links_.end()) {
    change.entry = {Entry::Kind::kLink, nullptr, link->second};
  } else if (folders_.count(normal) != 0) {
    change.entry.kind = Entry::Kind::kFolder;
  }
  return change;
}

// Makes one path durable as it stands now. Its pending entries must go too, or a replay would put
// an older state over it.
void MemoryFileSystem::OnTheDisk(const std::string& normal) {
  disk_.Set(EntryNow(normal));
  for (Pending& pending : pending_) {
    std::erase_if(pending.entries,
                  [&](const EntryChange& change) { return change.path == normal; });
  }
  // A write has no entries either; the test for a null file keeps it in the list.
  std::erase_if(pending_, [](const Pending& pending) {
    return pending.file == nullptr && pending.entries.empty();
  });
}

// The entries of one call form one change, so a power cut keeps or loses them together.
void MemoryFileSystem::NoteEntries(FileCall call, const std::string& shown,
                                   std::vector<EntryChange> entries) {
  pending_.push_back({{call, shown}, std::move(entries), nullptr, false, 0, {}});
}

// Must run before the content changes, because *file is saved here as the durable version. A later
// write finds that copy and leaves it alone.
void MemoryFileSystem::NoteWrite(const std::shared_ptr<std::string>& file, const std::string& shown,
                                 bool empties, std::size_t at, std::string_view bytes) {
  // The bytes on the disk are those before the first change since a sync.
  diskBytes_.try_emplace(file.get(), file, *file);
  if (!empties && !pending_.empty()) {
    // A write that goes on where the last change, a write of the same file,
    // ended is taken as part of it.
    Pending& last = pending_.back();
    // With "more" written at 5, a write at 9 joins it (5 + 4 == 9): both then share one fate, and
    // cut short they keep half of the joint bytes.
    if (last.file == file && !last.empties && last.at + last.bytes.size() == at) {
      last.bytes.append(bytes);
      return;
    }
  }
  // Emptying is filed as an open, so it is either lost or kept and gets no cut-short outcome.
  pending_.push_back({{empties ? FileCall::kOpen : FileCall::kWrite, shown},
                      {},
                      file,
                      empties,
                      at,
                      std::string(bytes)});
}

// Without a saved copy the live bytes count as durable. Changes of names stay pending, so a synced
// new file can still lose its name.
void MemoryFileSystem::NoteSynced(const std::shared_ptr<std::string>& file) {
  diskBytes_.erase(file.get());
  std::erase_if(pending_, [&](const Pending& pending) { return pending.file == file; });
}

void MemoryFileSystem::NoteFolderSynced(const std::string& normal) {
  std::erase_if(pending_, [&](const Pending& pending) {
    bool inFolder = false;
    for (const EntryChange& change : pending.entries) {
      inFolder = inFolder || FolderOf(change.path) == normal;
    }
    // One entry in the folder is enough: a change that spans two folders becomes durable in both
    // when either is synced.
    if (!inFolder) return false;
    for (const EntryChange& change : pending.entries) disk_.Set(change);
    return true;
  });
}

std::vector<PendingChange> MemoryFileSystem::PendingChanges() const {
  std::vector<PendingChange> changes;
  for (const Pending& pending : pending_) changes.push_back(pending.change);
  return changes;
}

MemoryFileSystem MemoryFileSystem::AfterPowerCut(
    const std::function<Survival(std::size_t, const PendingChange&)>& survival) const {
  Names names = disk_;
  std::map<const std::string*, std::string> bytes;
  for (const auto& [file, onDisk] : diskBytes_) bytes[file] = onDisk.second;
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    const Pending& pending = pending_[i];
    const Survival kept = survival(i, pending.change);
    if (kept == Survival::kLost) continue;
    if (pending.file == nullptr) {
      for (const EntryChange& change : pending.entries) names.Set(change);
      continue;
    }
    // The bytes are there already: NoteWrite saves them before it queues a change, and NoteSynced
    // drops both together.
    std::string& content = bytes[pending.file.get()];
    if (pending.empties) {
      content.clear();
      continue;
    }
    // Half is rounded down: of 5 bytes 2 arrive, of 1 byte none.
    const std::size_t count =
        kept == Survival::kCutShort ? pending.bytes.size() / 2 : pending.bytes.size();
    // An earlier write may have been lost, leaving this one to start past the end. The gap is
    // filled with NULs; without it replace would throw.
    if (content.size() < pending.at + count) content.resize(pending.at + count);
    content.replace(pending.at, count, pending.bytes, 0, count);
  }

  MemoryFileSystem after;
  // Looks at the folders already restored, so these must be complete before files and links are
  // tested. A lost folder takes all below it along.
  auto reached = [&after](const std::string& normal) {
    return after.folders_.count(FolderOf(normal)) != 0;
  };
  for (const std::string& folder : names.folders) {  // in order: each after its folder
    if (reached(folder)) after.folders_.insert(folder);
  }
  std::map<const std::string*, std::shared_ptr<std::string>> copies;  // keeps second names
  for (const auto& [path, file] : names.files) {
    if (!reached(path)) continue;
    // Keyed by the old content, so two names of one file share one new copy, and writes after the
    // cut do not reach the original.
    std::shared_ptr<std::string>& copy = copies[file.get()];
    if (copy == nullptr) {
      auto onDisk = bytes.find(file.get());
      copy = std::make_shared<std::string>(onDisk != bytes.end() ? onDisk->second : *file);
    }
    after.files_[path] = copy;
  }
  for (const auto& [path, target] : names.links) {
    if (reached(path)) after.links_[path] = target;
  }
  after.disk_ = {after.files_, after.links_, after.folders_};
  // Settings are copied one by one; a new one has to be added here to outlast the cut.
  after.readOnly_ = readOnly_;
  after.unwritable_ = unwritable_;
  after.foreign_ = foreign_;
  after.chunk_ = chunk_;
  after.sizeAtOpen_ = sizeAtOpen_;
  return after;
}

void MemoryFileSystem::ForEachPowerCut(
    const std::function<void(MemoryFileSystem&, const std::string&)>& visit) const {
  const std::vector<PendingChange> changes = PendingChanges();
  // Each change counts in a digit of its own: 0 lost, then kept (a write: cut
  // short, then whole).
  std::vector<int> digits(changes.size(), 0);
  std::size_t outcomes = 1;
  for (const PendingChange& change : changes) {
    outcomes *= change.call == FileCall::kWrite ? 3 : 2;
    // Checked at each step, so the product cannot overflow. Sixteen two-way changes still pass
    // (65536), seventeen throw before any visit.
    if (outcomes > (1u << 16)) throw std::length_error("too many pending changes to try all");
  }
  auto survivalOf = [&](std::size_t i) {
    if (digits[i] == 0) return Survival::kLost;
    return changes[i].call == FileCall::kWrite && digits[i] == 1 ? Survival::kCutShort
                                                                 : Survival::kWhole;
  };
  for (std::size_t outcome = 0; outcome < outcomes; ++outcome) {
    std::string kept;
    for (std::size_t i = 0; i < changes.size(); ++i) {
      if (digits[i] == 0) continue;
      kept += (kept.empty() ? "" : ", ") + std::string(FileCallName(changes[i].call)) + " " +
              changes[i].path;
      if (survivalOf(i) == Survival::kCutShort) kept += " (cut short)";
    }
    MemoryFileSystem after =
        AfterPowerCut([&](std::size_t i, const PendingChange&) { return survivalOf(i); });
    visit(after, "a power cut that kept " + (kept.empty() ? "nothing pending" : kept));
    // Counts up with the first digit fastest. For an open and a write: 00, 10, 01, 11, 02, 12.
    for (std::size_t i = 0; i < changes.size(); ++i) {
      const int base = changes[i].call == FileCall::kWrite ? 3 : 2;
      if (++digits[i] < base) break;
      digits[i] = 0;
    }
  }
}

void MemoryFileSystem::ForEachOrderedPowerCut(
    const std::function<void(MemoryFileSystem&, const std::string&)>& visit) const {
  const std::vector<PendingChange> changes = PendingChanges();
  for (std::size_t kept = 0; kept <= changes.size(); ++kept) {
    // At kept == size there is no next change, and the first test keeps the index in range. An
    // open and a write give four outcomes: none, the open, the open with half the write, both.
    const bool cuts = kept < changes.size() && changes[kept].call == FileCall::kWrite;
    for (Survival next : {Survival::kLost, Survival::kCutShort}) {
      if (next == Survival::kCutShort && !cuts) continue;
      MemoryFileSystem after = AfterPowerCut([&](std::size_t i, const PendingChange&) {
        return i < kept ? Survival::kWhole : i == kept ? next : Survival::kLost;
      });
      std::string what = "a power cut that kept the first " + std::to_string(kept) + " of " +
                         std::to_string(changes.size()) + " pending changes";
      if (next == Survival::kCutShort) {
        what += ", the next (write " + changes[kept].path + ") " + std::string(SurvivalName(next));
      }
      visit(after, what);
    }
  }
}

}  // namespace korqun
