/*
 * Keeps a game as a journal that grows by one write per prompt and is replaced whole when
 * appending will not do. Keep chooses between the two: it appends the new screen steps, or has
 * WriteAnew store the full window. ParseKeptJournal replays the entries and takes them over only
 * at a whole prompt entry. The state of journal_ links the methods: once CloseJournal has set it
 * to -1, the next prompt kept starts from the full window, which makes up for steps that were
 * taken but not written.
 */
#include "shell/kept_store.h"

#include <cerrno>
#include <vector>

#include "files/line_reader.h"
#include "gamefiles/state_folder.h"
#include "shell/kept_fields.h"

namespace korqun {
namespace {

using Kind = ScreenStep::Kind;

constexpr std::string_view kKeptJournalHeader = "Kor-QUN kept journal 1\n";
constexpr char kFolder[] = "kept";
constexpr char kJournal[] = "game";
constexpr char kNewJournal[] = "game.new";
// A journal longer than any store writes is not read.
constexpr std::size_t kLongestJournal = 64 * 1024 * 1024;

void PutFiles(std::string& out, const std::array<FileContent, kStateFiles>& files) {
  out += 'f';
  for (const FileContent& file : files) PutKeptFile(out, file);
}

void PutPrompt(std::string& out, const PromptSnapshot& prompt) {
  out += 't';
  PutKeptField(out, prompt.room);
  PutKeptNumber(out, prompt.score);
  PutKeptNumber(out, prompt.stepCount);
}

// The entries of the screen's steps.
void PutScreenSteps(std::string& out, const std::vector<ScreenStep>& steps) {
  for (const ScreenStep& step : steps) {
    // The kind's own value is the letter in the journal, so changing a value changes the format;
    // TakeStep compares against the same values.
    out += static_cast<char>(step.kind);
    switch (step.kind) {
      case Kind::kClear:
      case Kind::kNoStatusLine:
      case Kind::kLineEnd:
        out += '\n';
        break;
      case Kind::kPrint:
        PutKeptField(out, step.text);
        break;
      case Kind::kStatusLine:
        PutKeptField(out, step.text);
        PutKeptField(out, step.scorePart);
        PutKeptNumber(out, step.column);
        break;
      case Kind::kMoveCursor:
        PutKeptNumber(out, step.rows);
        PutKeptNumber(out, step.column);
        break;
    }
  }
}

// One screen step from the front of the journal; nullopt when it holds none.
std::optional<ScreenStep> TakeStep(KeptFieldReader& reader) {
  for (Kind kind : {Kind::kClear, Kind::kNoStatusLine, Kind::kLineEnd}) {
    if (reader.Tag(static_cast<char>(kind))) {
      if (!reader.Tag('\n')) return std::nullopt;
      return ScreenStep::Of(kind);
    }
  }
  if (reader.Tag(static_cast<char>(Kind::kPrint))) {
    std::optional<std::string> text = reader.Field();
    if (!text) return std::nullopt;
    return ScreenStep::Printed(std::move(*text));
  }
  if (reader.Tag(static_cast<char>(Kind::kStatusLine))) {
    std::optional<std::string> title = reader.Field();
    // Each read waits for the one before it, so a column that is there proves the title and the
    // score part are there too.
    std::optional<std::string> scorePart = title ? reader.Field() : std::nullopt;
    std::optional<long> column = scorePart ? reader.Number() : std::nullopt;
    if (!column) return std::nullopt;
    return ScreenStep::Status(std::move(*title), std::move(*scorePart), static_cast<int>(*column));
  }
  if (reader.Tag(static_cast<char>(Kind::kMoveCursor))) {
    std::optional<long> rows = reader.Number();
    std::optional<long> column = rows ? reader.Number() : std::nullopt;
    if (!column) return std::nullopt;
    return ScreenStep::Move(static_cast<int>(*rows), static_cast<int>(*column));
  }
  return std::nullopt;
}

}  // namespace

std::optional<PromptSnapshot> ParseKeptJournal(std::string_view journal) {
  if (!journal.starts_with(kKeptJournalHeader)) return std::nullopt;
  KeptFieldReader reader(journal.substr(kKeptJournalHeader.size()));
  WindowSteps window;               // as it stood at the last whole prompt
  std::vector<ScreenStep> pending;  // shown since then
  std::optional<std::array<FileContent, kStateFiles>> files;
  // Files wait here for their prompt: if the journal ends between "f" and "t", the earlier prompt
  // keeps its own files.
  std::optional<std::array<FileContent, kStateFiles>> pendingFiles;
  std::optional<PromptSnapshot> kept;
  while (!reader.AtEnd()) {
    if (std::optional<ScreenStep> step = TakeStep(reader)) {
      pending.push_back(std::move(*step));
    } else if (reader.Tag('f')) {
      std::optional<FileContent> inventory = reader.File();
      std::optional<FileContent> timers = inventory ? reader.File() : std::nullopt;
      if (!timers) break;
      pendingFiles = {std::move(*inventory), std::move(*timers)};
    } else if (reader.Tag('t')) {
      std::optional<std::string> room = reader.Field();
      std::optional<std::int16_t> score = room ? reader.Int16() : std::nullopt;
      std::optional<std::int16_t> steps = score ? reader.Int16() : std::nullopt;
      if (!steps) break;
      for (ScreenStep& step : pending) window.Add(std::move(step));
      pending.clear();
      // A prompt without an "f" entry leaves files alone and so takes over those of the prompt
      // before, which is how Keep leaves out unchanged ones.
      if (pendingFiles) files = std::move(pendingFiles);
      pendingFiles.reset();
      if (!files) continue;  // a prompt without its files cannot be gone on with
      kept.emplace();
      kept->room = std::move(*room);
      kept->score = *score;
      kept->stepCount = *steps;
      // Copied, not moved, since later prompts may need the same files again.
      kept->files = {(*files)[0], (*files)[1]};
    } else {
      break;  // damaged, or cut short: what came before it stands
    }
  }
  // Steps still in pending came after the last whole prompt and stay out of the window.
  if (kept) kept->window = window.Steps();
  return kept;
}

std::unique_ptr<KeptStore> KeptStore::Open(FileSystem& files, const std::string& stateHome,
                                           const std::string& realPath) {
  int stateFolder = -1;
  std::string failed;
  if (stateHome.empty() ||
      HoldPlayerFolderOf(files, stateHome, realPath, "", stateFolder, failed)) {
    return nullptr;
  }
  int folder = -1;
  int error = files.OpenFolderIn(stateFolder, kFolder, folder);
  if (error == ENOENT) {
    error = files.MakeFolder(stateFolder, kFolder);
    // EEXIST means that the folder appeared between the two calls; it is opened like one made
    // here.
    if (error == 0 || error == EEXIST) error = files.OpenFolderIn(stateFolder, kFolder, folder);
  }
  // Needed only to reach the inner folder, so it is closed before the error is looked at, on
  // success and failure alike.
  files.CloseFolder(stateFolder);
  if (error != 0) return nullptr;
  if (files.LockFolder(folder) != 0) {
    files.CloseFolder(folder);
    return nullptr;
  }
  // From here the store owns the folder handle, and its destructor closes it.
  return std::make_unique<KeptStore>(files, folder);
}

KeptStore::~KeptStore() {
  CloseJournal();
  files_.CloseFolder(folder_);
}

void KeptStore::CloseJournal() {
  if (journal_ >= 0) files_.Close(journal_);
  journal_ = -1;
}

std::optional<PromptSnapshot> KeptStore::Read() {
  int handle = -1;
  // Reading uses a handle of its own, so journal_ stays open for appending and Read may be called
  // between two Keeps.
  if (files_.Open(folder_, kJournal, Access::kRead, handle) != 0) return std::nullopt;
  std::string journal;
  const int error = LineReader(files_, handle).ReadRaw(journal, kLongestJournal);
  files_.Close(handle);
  if (error != 0) return std::nullopt;
  return ParseKeptJournal(journal);
}

// Writes the journal under a second name and renames it over the old one, so that a failure before
// the rename leaves the old journal whole. On success journal_ is open for appending; on failure
// it is -1, and the next Keep tries again.
bool KeptStore::WriteAnew(const std::string& journal) {
  CloseJournal();
  int handle = -1;
  if (files_.Open(folder_, kNewJournal, Access::kWrite, handle) != 0) return false;
  int error = files_.Write(handle, journal);
  // Closed even after a failed write, and its result counts: an error may show up only at the
  // close, and then the rename must not happen.
  int closed = files_.Close(handle);
  if (error == 0 && closed == 0) error = files_.Rename(folder_, kNewJournal, kJournal);
  if (error == 0) error = closed;
  if (error == 0) error = files_.Open(folder_, kJournal, Access::kAppend, journal_);
  if (error != 0) {
    files_.Remove(folder_, kNewJournal);
    journal_ = -1;
    return false;
  }
  // Growth is measured from this length, not from zero. A journal that starts at 300000 bytes is
  // written anew at 562144, so a large window does not force a rewrite at each prompt.
  written_ = anewAt_ = journal.size();
  return true;
}

void KeptStore::Keep(const PromptSnapshot& prompt, ScreenKeeper& screen) {
  // Taken before any return, so these steps are not handed out again; where they go unwritten, the
  // journal is closed and the full window stands in for them.
  std::optional<std::vector<ScreenStep>> shown = screen.TakeNew();
  const bool filesGiven = prompt.files[0] && prompt.files[1];
  // Stored before writing: if the write fails, the next prompt may come without files, and the new
  // journal takes them from here.
  if (filesGiven) keptFiles_ = {*prompt.files[0], *prompt.files[1]};
  if (!keptFiles_) {
    CloseJournal();  // the next prompt that has them writes the journal anew
    return;
  }
  // The window already holds the steps in shown, so this branch does not write them separately.
  if (journal_ < 0 || !shown || written_ >= anewAt_ + kLongJournal) {
    std::string journal(kKeptJournalHeader);
    PutScreenSteps(journal, screen.Window());
    PutFiles(journal, *keptFiles_);
    PutPrompt(journal, prompt);
    WriteAnew(journal);
    return;
  }
  std::string entries;
  PutScreenSteps(entries, *shown);
  if (filesGiven) PutFiles(entries, *keptFiles_);
  // The prompt entry goes last: if the write is cut short, ParseKeptJournal finds no whole "t" and
  // stays with the prompt before.
  PutPrompt(entries, prompt);
  if (files_.Write(journal_, entries) != 0) {
    // Appending after a half-written entry would put later prompts where the parser no longer
    // reaches them.
    CloseJournal();  // what it wrote may be cut short: the next prompt writes it anew
    return;
  }
  written_ += entries.size();
}

void KeptStore::Skip(ScreenKeeper& screen) {
  screen.TakeNew();
  CloseJournal();
}

void KeptStore::Drop() {
  CloseJournal();
  // HasFiles is false again after this, which tells the caller to read the files for the next
  // prompt.
  keptFiles_.reset();
  files_.Remove(folder_, kJournal);
}

}  // namespace korqun
