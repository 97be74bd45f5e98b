/*
 * Starts child programs with posix_spawnp, polls for their end with a non-blocking waitpid, and
 * guards a single instance with flock on a file. RunProcess joins the steps: start, wait up to a
 * limit, kill if it is passed. The system hands out a child's status once, so the first call that
 * sees the end gets the code; later ones return true and leave exitCode untouched.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace vantaro {

std::optional<int> StartProcess(const std::string& program, const std::vector<std::string>& args,
                                const std::string& workingDir) {
  if (program.empty()) return std::nullopt;
  std::vector<std::string> argvStore;
  argvStore.push_back(program);
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into argvStore, so it must be complete before this loop and unchanged
  // until the spawn.
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return std::nullopt;
  return static_cast<int>(pid);
}

namespace {
int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
}  // namespace

bool ProcessFinished(int pid, int* exitCode) {
  int status = 0;
  const pid_t r = ::waitpid(pid, &status, WNOHANG);
  if (r == 0) return false;
  if (r == pid && exitCode) *exitCode = ExitCodeOf(status);
  return true;  // ended now, or not ours / already collected
}

bool WaitProcess(int pid, int timeoutMs, int* exitCode) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // Tested before the clock, so a timeout of 0 still makes one check.
    if (ProcessFinished(pid, exitCode)) return true;
    if (timeoutMs >= 0 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::optional<int> RunProcess(const std::string& program, const std::vector<std::string>& args,
                              const std::string& workingDir, int timeoutMs) {
  const auto pid = StartProcess(program, args, workingDir);
  if (!pid) return std::nullopt;
  int code = -1;
  if (!WaitProcess(*pid, timeoutMs, &code)) {
    ::kill(*pid, SIGKILL);
    // Collects the killed child, which would otherwise stay behind as a zombie.
    WaitProcess(*pid, -1);
    return std::nullopt;
  }
  // posix_spawnp reports a missing program as exit code 127 of the child.
  return code;
}

SingleInstance::SingleInstance(const std::string& lockFile) {
  // O_CLOEXEC matters: a started program that inherited the descriptor would keep the lock after
  // this one exits.
  fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // Without a lock file the program runs: a missing test must not keep the user out.
  if (fd_ < 0) {
    owned_ = true;
    return;
  }
  owned_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

SingleInstance::~SingleInstance() {
  // Closing releases the lock; the file itself stays on disk.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace vantaro
