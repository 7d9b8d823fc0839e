#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"
#include "support/fixture.h"

namespace QV {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Caps the size of files this process may write, for a real write failure
// that works as root too (permissions do not stop root).
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, since a write past the limit would otherwise end
  // the process. The hard limit stays as it was, so an unprivileged process can still raise the
  // soft limit back in the destructor.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // fail the write instead of killing us
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  // Undoes the constructor in reverse order, so SIGXFSZ stays ignored for as long as the low limit
  // holds.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

class AtomicFileTest : public ::testing::Test {
 protected:
  AtomicFileTest() { Debug::SetEchoToStderr(false); }
  ~AtomicFileTest() override { Debug::SetEchoToStderr(true); }

  fs::path target() const { return fs::path(dir.path()) / "daily.dat"; }
  // Sorted because directory_iterator gives no fixed order, which lets tests compare with a
  // literal list.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  bool LoggedStartingWith(const std::string& prefix) const {
    return std::any_of(log.lines().begin(), log.lines().end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }

  Testing::TempDir dir;
  Testing::LogCapture log;
};

TEST_F(AtomicFileTest, ReplacesWholeContentsAndLeavesNoTemporary) {
  EXPECT_FALSE(ReadFile(target()).has_value());
  ASSERT_TRUE(WriteFileAtomic(target(), Bytes(100, 0x11)));
  ASSERT_TRUE(WriteFileAtomic(target(), Bytes{1, 2, 3}));  // shorter: no tail of the old file remains
  EXPECT_EQ(ReadFile(target()), (Bytes{1, 2, 3}));
  ASSERT_TRUE(WriteFileAtomic(target(), Bytes{}));
  // An empty file reads as a present but empty value, unlike the missing file above, which gives
  // no value.
  EXPECT_EQ(ReadFile(target()), Bytes{});
  EXPECT_EQ(Listing(), std::vector<std::string>{"daily.dat"});
  EXPECT_TRUE(log.lines().empty());  // a missing file is not an error
}

TEST_F(AtomicFileTest, TheSameBytesAgainLeaveTheFileAsItIs) {
  // Renaming a new file over the target changes the inode number, so an equal number means the
  // file was not replaced. A failed stat gives 0.
  auto inode = [&] {
    struct stat st {};
    return ::stat(target().c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  ASSERT_TRUE(WriteFileAtomic(target(), Bytes{1, 2, 3}));
  const ino_t first = inode();
  ASSERT_TRUE(WriteFileAtomic(target(), Bytes{1, 2, 3}));
  EXPECT_EQ(inode(), first);  // not replaced: nothing to make durable
  ASSERT_TRUE(WriteFileAtomic(target(), Bytes{1, 2, 4}));  // same size, other bytes
  EXPECT_NE(inode(), first);
  EXPECT_EQ(ReadFile(target()), (Bytes{1, 2, 4}));
  EXPECT_EQ(Listing(), std::vector<std::string>{"daily.dat"});
}

TEST_F(AtomicFileTest, ShortWriteKeepsTheOldFile) {
  const Bytes old = {3, 0, 0, 0, 7};
  ASSERT_TRUE(WriteFileAtomic(target(), old));
  {
    // The write below is 1 MiB against a limit of 64 KiB, so it fails part way. The block ends
    // right after it, which lifts the limit before the checks.
    FileSizeLimit limit(64 * 1024);
    EXPECT_FALSE(WriteFileAtomic(target(), Bytes(1 << 20, 0xEE)));
  }
  EXPECT_EQ(ReadFile(target()), old);
  EXPECT_EQ(Listing(), std::vector<std::string>{"daily.dat"});
  EXPECT_TRUE(LoggedStartingWith("Storage :: cannot write file :: " + target().string()));
}

TEST_F(AtomicFileTest, FailedRenameRemovesTheTemporary) {
  // Nothing may replace a directory: the rename is refused after the data is written.
  fs::create_directory(target());
  // This entry would be lost if the target directory were emptied or removed to make way for the
  // file.
  fs::create_directory(target() / "inside");
  EXPECT_FALSE(WriteFileAtomic(target(), Bytes{1, 2, 3}));
  EXPECT_TRUE(fs::is_directory(target() / "inside"));
  EXPECT_EQ(Listing(), std::vector<std::string>{"daily.dat"});
  EXPECT_TRUE(LoggedStartingWith("Storage :: cannot write file :: "));
}

TEST_F(AtomicFileTest, MissingDirectoryFails) {
  fs::path missing = fs::path(dir.path()) / "nope" / "daily.dat";
  EXPECT_FALSE(WriteFileAtomic(missing, Bytes{1}));
  EXPECT_FALSE(fs::exists(missing.parent_path()));
  EXPECT_TRUE(LoggedStartingWith("Storage :: cannot write file :: "));
}

// A process killed between creating its temporary and renaming it leaves the temporary:
// the next start removes it unless a running copy of the program may still write it.
TEST_F(AtomicFileTest, StaleTemporariesGoAndThoseOfARunningCopyStay) {
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const pid_t copy = fork();  // this program, running
  if (copy == 0) {
    pause();
    _exit(0);
  }
  const pid_t other = fork();  // another program, running
  if (other == 0) {
    execl("/bin/sleep", "sleep", "30", nullptr);
    _exit(1);
  }
  // Until the exec has happened, the child is still this program.
  for (int i = 0; i < 500 && fs::read_symlink("/proc/" + std::to_string(other) + "/exe") == fs::read_symlink("/proc/self/exe"); ++i)
    usleep(2000);
  auto temp = [](const std::string& name, pid_t pid, int n) { return name + ".tmp-" + std::to_string(pid) + "-" + std::to_string(n); };
  const std::vector<std::string> stale = {temp("daily.dat", dead, 0), temp("remote_config.cache.json", other, 7)};
  const std::vector<std::string> kept = {temp("daily.dat", copy, 1), temp("daily.dat", getpid(), 2), "daily.dat",
                                         "daily.dat.tmp-x-1", "daily.dat.tmp-12", ".tmp-1-1", "a.tmp-1-"};
  for (const auto& name : stale) std::ofstream(dir.File(name)) << "half";
  for (const auto& name : kept) std::ofstream(dir.File(name)) << "keep";
  fs::create_directory(dir.File(temp("folder", dead, 3)));

  EXPECT_EQ(RemoveStaleTemporaries(dir.path()), 2);
  kill(copy, SIGKILL);
  kill(other, SIGKILL);
  waitpid(copy, nullptr, 0);
  waitpid(other, nullptr, 0);
  std::vector<std::string> left = kept;
  left.push_back(temp("folder", dead, 3));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(Listing(), left);
  for (const auto& name : stale)
    EXPECT_TRUE(LoggedStartingWith("Storage :: stale temporary removed :: " + dir.File(name))) << name;
}

TEST_F(AtomicFileTest, MoveAsideKeepsEveryDamagedCopy) {
  // Moves within one second get the same time stamp: none may overwrite another.
  std::vector<fs::path> moved;
  for (uint8_t i = 0; i < 3; ++i) {
    // The content is the loop number, so the reads below can tell the copies apart; with equal
    // contents an overwrite could go unnoticed.
    ASSERT_TRUE(WriteFileAtomic(target(), Bytes{i}));
    auto to = MoveAside(target(), "truncated");
    ASSERT_TRUE(to.has_value());
    moved.push_back(*to);
  }
  EXPECT_FALSE(fs::exists(target()));
  for (uint8_t i = 0; i < 3; ++i) {
    EXPECT_EQ(moved[i].parent_path(), target().parent_path());
    EXPECT_EQ(moved[i].filename().string().rfind("daily.dat.damaged-", 0), 0u) << moved[i];
    EXPECT_EQ(ReadFile(moved[i]), Bytes{i});
  }
  EXPECT_EQ(Listing().size(), 3u);
  EXPECT_TRUE(LoggedStartingWith("Storage :: damaged file moved aside :: " + target().string() + " :: " +
                                 moved[0].filename().string() + " :: truncated"));

  log.Clear();
  EXPECT_FALSE(MoveAside(target(), "missing").has_value());
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace QV
