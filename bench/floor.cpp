// The floor: the file work that the design asks of every turn, and nothing
// else. It carries out a plan written by gen_game.py for the same game and
// script (one file operation per line) with plain POSIX calls: files opened,
// read in 64 KiB blocks up to the line needed and closed again; the room file
// kept open and read again from its start (reads at an offset, as the
// interpreter's); state files rewritten through a temporary and a rename.
// No interpretation, no screen output.
//
// Usage (in the folder that holds the game folder): floor GAME PLAN
// Prints the number of turns and of bytes read to stderr.

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kBlock = 64 * 1024;
unsigned long long bytesRead = 0;

[[noreturn]] void Die(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

int OpenOrDie(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) Die(path);
  return fd;
}

void WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) Die("write");
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Read blocks come from a small pool, so that opening a file costs no heap
// traffic (and no brk calls): at most a few files are open at once.
class BlockPool {
 public:
  char* Take() {
    if (free_.empty()) return new char[kBlock];
    char* block = free_.back();
    free_.pop_back();
    return block;
  }
  void Give(char* block) { free_.push_back(block); }

 private:
  std::vector<char*> free_;
};
BlockPool pool;

// Lines up to CR, an LF after the CR dropped; a last line without an end.
class Reader {
 public:
  explicit Reader(std::string path)
      : path_(std::move(path)), fd_(OpenOrDie(path_, O_RDONLY)), buffer_(pool.Take()) {}
  ~Reader() {
    Close();
    pool.Give(buffer_);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  // Reads are made at an offset, so going back to the start is no call.
  void Rewind() {
    offset_ = 0;
    pos_ = len_ = 0;
    ended_ = false;
  }

  bool Next(std::string_view& line) {
    if (!Fill()) return false;
    carry_.clear();
    bool spans = false;
    for (;;) {
      const char* block = buffer_;
      auto* cr = static_cast<const char*>(std::memchr(block + pos_, '\r', len_ - pos_));
      if (cr != nullptr) {
        std::size_t end = static_cast<std::size_t>(cr - block);
        if (spans) {
          carry_.append(block + pos_, end - pos_);
          line = carry_;
        } else {
          line = std::string_view(block + pos_, end - pos_);
        }
        pos_ = end + 1;
        if (pos_ < len_) {
          if (block[pos_] == '\n') ++pos_;
        } else {
          if (!spans) {
            carry_.assign(line);
            line = carry_;
          }
          if (Fill() && buffer_[pos_] == '\n') ++pos_;
        }
        return true;
      }
      carry_.append(block + pos_, len_ - pos_);
      spans = true;
      pos_ = len_;
      if (!Fill()) {
        line = carry_;
        return true;
      }
    }
  }

  // Reads on to the first line equal to `want`; false at the end.
  bool SkipTo(std::string_view want) {
    std::string_view line;
    while (Next(line)) {
      if (line == want) return true;
    }
    return false;
  }
  void SkipToEnd() {
    std::string_view line;
    while (Next(line)) {
    }
  }

 private:
  bool Fill() {
    while (pos_ >= len_) {
      if (ended_) return false;
      ssize_t n = ::pread(fd_, buffer_, kBlock, offset_);
      if (n < 0) Die("read " + path_);
      offset_ += n;
      if (n == 0) {
        ended_ = true;
        return false;
      }
      bytesRead += static_cast<unsigned long long>(n);
      pos_ = 0;
      len_ = static_cast<std::size_t>(n);
    }
    return true;
  }

  std::string path_;
  int fd_;
  char* buffer_;
  off_t offset_ = 0;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool ended_ = false;
  std::string carry_;
};

class Writer {
 public:
  Writer(const std::string& path, int flags) : fd_(OpenOrDie(path, O_WRONLY | flags)) {}
  ~Writer() {
    WriteAll(fd_, pending_);
    ::close(fd_);
  }
  void Line(std::string_view line) {
    pending_.append(line);
    pending_.append("\r\n");
    if (pending_.size() >= kBlock) {
      WriteAll(fd_, pending_);
      pending_.clear();
    }
  }

 private:
  int fd_;
  std::string pending_;
};

// The name of a timer line: after the first blank at character 3 or later.
std::string_view TimerName(std::string_view line) {
  std::size_t blank = line.size() > 2 ? line.find(' ', 2) : std::string_view::npos;
  return blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
}

struct Floor {
  std::string folder;
  std::string inventory, timers, actions, inventoryTemp, timerTemp;
  std::unique_ptr<Reader> room;
  std::unique_ptr<Reader> tickActions;  // the global action file during one tick
  std::unique_ptr<Reader> lookupActions;
  long turns = 0;

  explicit Floor(std::string game) : folder("./" + std::move(game)) {
    inventory = folder + "/inv.qun";
    timers = folder + "/tim.qun";
    actions = folder + "/act.qun";
    inventoryTemp = folder + "/tmpinv";
    timerTemp = folder + "/tmptim";
  }

  void Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) Die("rename " + from);
  }

  template <typename Keep>
  void RewriteTimers(Keep keep) {
    {
      Reader in(timers);
      Writer out(timerTemp, O_CREAT | O_TRUNC);
      std::string_view line;
      while (in.Next(line)) {
        if (keep(line)) out.Line(line);
      }
    }
    Rename(timerTemp, timers);
  }

  void Copy(const std::string& from, const std::string& to, int flags) {
    Reader in(from);
    Writer out(to, flags);
    std::string_view line;
    while (in.Next(line)) out.Line(line);
  }

  void Run(std::string_view op, const std::vector<std::string_view>& args) {
    auto arg = [&](std::size_t i) { return std::string(args.at(i)); };
    if (op == "T") {
      ++turns;
    } else if (op == "G") {  // the descriptor, then both state files emptied
      Reader descriptor(folder + "/int.qun");
      std::string_view line;
      for (int i = 0; i < 5; ++i) descriptor.Next(line);
      ::close(OpenOrDie(inventory, O_WRONLY | O_CREAT | O_TRUNC));
      ::close(OpenOrDie(timers, O_WRONLY | O_CREAT | O_TRUNC));
    } else if (op == "E") {  // header and title, then on to &DESC and through to %H
      room = std::make_unique<Reader>(folder + "/rooms/" + arg(0) + ".rm");
      std::string_view line;
      room->Next(line);
      room->Next(line);
      room->SkipTo("&DESC");
      room->SkipTo("%H");
    } else if (op == "C") {
      room.reset();
    } else if (op == "TS") {  // the tick's scan of the timer file to its end
      Reader(timers).SkipToEnd();
    } else if (op == "TF") {  // a due timer: its block, then its line removed
      Reader scan(timers);
      std::string_view line;
      while (scan.Next(line) && TimerName(line) != args.at(0)) {
      }
      Reader* blocks = room.get();
      if (args.at(1) == "G") {
        if (tickActions) {
          tickActions->Rewind();
        } else {
          tickActions = std::make_unique<Reader>(actions);
        }
        blocks = tickActions.get();
      } else {
        room->Rewind();
      }
      blocks->SkipTo("[TIMER]");
      blocks->SkipTo("&" + arg(0));
      blocks->SkipTo("END");
      scan.Close();
      std::string name = arg(0);
      RewriteTimers([&](std::string_view l) { return TimerName(l) != name; });
    } else if (op == "TC") {
      tickActions.reset();
    } else if (op == "Y") {
      std::string name = arg(0);
      RewriteTimers([&](std::string_view l) { return TimerName(l) != name; });
    } else if (op == "X") {
      RewriteTimers([](std::string_view l) {
        std::string_view name = TimerName(l);
        return !name.empty() && name.front() == '$';
      });
    } else if (op == "S") {  // duplicate check, then the append
      {
        Reader scan(timers);
        std::string_view line;
        while (scan.Next(line) && TimerName(line) != args.at(0)) {
        }
      }
      if (args.at(1) != "-") Writer(timers, O_CREAT | O_APPEND).Line(args.at(1));
    } else if (op == "H") {
      Reader(inventory).SkipTo(args.at(0));
    } else if (op == "A") {
      Writer(inventory, O_CREAT | O_APPEND).Line(args.at(0));
    } else if (op == "R") {
      {
        Reader in(inventory);
        Writer out(inventoryTemp, O_CREAT | O_TRUNC);
        std::string_view line;
        while (in.Next(line)) {
          if (line != args.at(0)) out.Line(line);
        }
      }
      Rename(inventoryTemp, inventory);
    } else if (op == "I") {
      Reader(inventory).SkipToEnd();
    } else if (op == "LA") {  // found in the room file
      room->Rewind();
      room->SkipTo("[ACTION]");
      room->SkipTo(args.at(0));
    } else if (op == "BE") {
      room->SkipTo("END");
    } else if (op == "LG" || op == "LM") {  // missed in the room file
      room->Rewind();
      room->SkipTo("[ACTION]");
      room->SkipToEnd();
      lookupActions = std::make_unique<Reader>(actions);
      lookupActions->SkipTo(args.at(0));
      if (op == "LM") lookupActions.reset();
    } else if (op == "GE") {
      lookupActions->SkipTo("END");
      lookupActions.reset();
    } else if (op == "V") {  // SAVE: both state files copied, the state file written
      std::string base = folder + "/SAVES/" + arg(0);
      Copy(inventory, base + ".inv", O_CREAT | O_TRUNC);
      Copy(timers, base + ".tim", O_CREAT | O_TRUNC);
      Writer state(base + ".sav", O_CREAT | O_TRUNC);
      state.Line(" 1");
      state.Line("r0000");
      state.Line(" 1 ");
    } else if (op == "L") {  // LOAD: both state files replaced, the state file read
      std::string base = folder + "/SAVES/" + arg(0);
      for (const auto& [saved, target] :
           {std::pair{base + ".inv", inventory}, std::pair{base + ".tim", timers}}) {
        Reader in(saved);
        if (::unlink(target.c_str()) != 0) Die("unlink " + target);
        Writer out(target, O_CREAT | O_APPEND);
        std::string_view line;
        while (in.Next(line)) out.Line(line);
      }
      Reader state(base + ".sav");
      std::string_view line;
      for (int i = 0; i < 3; ++i) state.Next(line);
    } else {
      std::fprintf(stderr, "floor: unknown plan step %.*s\n", static_cast<int>(op.size()),
                   op.data());
      std::exit(2);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor GAME PLAN\n");
    return 2;
  }
  // The heap is never handed back: the floor makes no brk calls per turn.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 1 << 20);
  std::string plan;
  {
    int fd = OpenOrDie(argv[2], O_RDONLY);
    char chunk[kBlock];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) plan.append(chunk, n);
    ::close(fd);
  }
  Floor floor(argv[1]);
  std::vector<std::string_view> args;
  std::string_view rest = plan;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (line.empty()) continue;
    std::size_t tab = line.find('\t');
    std::string_view op = line.substr(0, tab);
    args.clear();
    while (tab != std::string_view::npos) {
      std::size_t next = line.find('\t', tab + 1);
      args.push_back(line.substr(tab + 1, next == std::string_view::npos ? next : next - tab - 1));
      tab = next;
    }
    floor.Run(op, args);
  }
  std::fprintf(stderr, "floor: %ld turns, %llu bytes read\n", floor.turns, bytesRead);
  return 0;
}
