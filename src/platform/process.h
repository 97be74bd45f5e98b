#pragma once
// Starting another program with an argument list, never through a shell, so no text from
// outside can change what runs; and the single-instance test.
#include <optional>
#include <string>
#include <vector>

namespace vantaro {

// Starts a program (a path, or a name looked up in PATH) with its arguments in a working
// folder (empty = the current one). Returns the process id, or nullopt when it could not
// be started.
std::optional<int> StartProcess(const std::string& program, const std::vector<std::string>& args,
                                const std::string& workingDir = "");
// Has the process ended? Collects its exit code when it has (-1 when killed by a signal).
bool ProcessFinished(int pid, int* exitCode = nullptr);
// Waits up to timeoutMs (negative: for ever) for the end; true when it ended.
bool WaitProcess(int pid, int timeoutMs, int* exitCode = nullptr);
// Runs a program and waits for it; nullopt when it could not start or ran past the timeout
// (then it is killed).
std::optional<int> RunProcess(const std::string& program, const std::vector<std::string>& args,
                              const std::string& workingDir = "", int timeoutMs = 60000);

// Holds the program's instance lock while it lives. Another copy of the program (another
// process holding the same lock file) makes AnotherInstanceRunning() true. The lock goes
// with the process, so a crash never leaves a stale lock.
class SingleInstance {
 public:
  explicit SingleInstance(const std::string& lockFile);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  bool AnotherInstanceRunning() const { return !owned_; }

 private:
  int fd_ = -1;
  bool owned_ = false;
};

}  // namespace vantaro
