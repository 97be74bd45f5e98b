// The program on an X display of its own that goes away under it, as when the X server ends:
// the process ends by itself with status 0 or 1, by no signal, with the frame's settings
// saved and its temporary folder removed. Needs Xvfb; skipped where there is none.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/files.h"

extern char** environ;

namespace vantaro {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::optional<std::string> OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (size_t at = 0; at <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', at), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(at, end - at)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    at = end + 1;
  }
  return std::nullopt;
}

// Starts a program with the environment given; its output goes to `log` (empty: inherited).
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& log) {
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!log.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The environment of this process with some variables set anew.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& set) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& [k, v] : set) replaced = replaced || k == name;
    if (!replaced) out.push_back(entry);
  }
  for (const auto& [k, v] : set) out.push_back(k + "=" + v);
  return out;
}

// Waits for a child to end; nullopt when it has not within the time.
std::optional<int> WaitFor(pid_t pid, std::chrono::seconds limit) {
  const auto until = Clock::now() + limit;
  while (Clock::now() < until) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    if (r < 0) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto until = Clock::now() + limit;
  while (Clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

// A private X server, its display number read from the pipe it writes it to.
class PrivateXServer {
 public:
  explicit PrivateXServer(const std::string& program) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {program, "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (pid_ > 0 && Clock::now() < until && number.find('\n') == std::string::npos) {
      if (::poll(&p, 1, 200) <= 0) continue;
      char buf[32];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
  }
  ~PrivateXServer() { Kill(); }
  const std::string& display() const { return display_; }
  // The server ends at once, as when it is killed or crashes.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

std::string FileText(const fs::path& p) { return ReadFileText(p.string()).value_or(""); }

TEST(DisplayLoss, TheProgramEndsCleanlyWithItsSettingsSavedWhenTheDisplayGoes) {
  const auto xvfb = OnPath("Xvfb");
  if (!xvfb) GTEST_SKIP() << "no Xvfb on this system";
  PrivateXServer server(*xvfb);
  if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
  const PrivateTempFolder home("vantaro_display_home"), config("vantaro_display_config"),
      temp("vantaro_display_tmp");
  ASSERT_FALSE(home.path().empty());
  ASSERT_FALSE(config.path().empty());
  ASSERT_FALSE(temp.path().empty());
  const fs::path ini = fs::path(config.path()) / "Vantaro.ini", log = fs::path(home.path()) / "program.log";

  // Two charts open, and the tip of the day in front of the frame.
  const pid_t program = Spawn({VANTARO_PROGRAM}, EnvironmentWith({{"DISPLAY", server.display()},
                                                                  {"QT_QPA_PLATFORM", "xcb"},
                                                                  {"VANTARO_HOME", home.path()},
                                                                  {"VANTARO_CONFIG", config.path()},
                                                                  {"TMPDIR", temp.path()},
                                                                  {"VANTARO_OPEN_FIXTURE", "d:400,w:150"}}),
                              log.string());
  ASSERT_GT(program, 0);
  const bool up = WaitUntil(
      [&] {
        const std::string s = FileText(ini);
        return s.find("CurrentTip") != std::string::npos && s.find("CHTInnerWindowCount") != std::string::npos;
      },
      std::chrono::seconds(120));
  if (!up) {
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    FAIL() << "the program did not come up:\n" << FileText(log);
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(FileText(ini).find("WindowState"), std::string::npos);  // the frame saves it when it ends

  server.Kill();
  const auto status = WaitFor(program, std::chrono::seconds(60));
  if (!status) {
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    FAIL() << "the program went on without its display:\n" << FileText(log);
  }
  EXPECT_FALSE(WIFSIGNALED(*status)) << "ended by signal " << WTERMSIG(*status) << ":\n" << FileText(log);
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_TRUE(WEXITSTATUS(*status) == 0 || WEXITSTATUS(*status) == 1) << WEXITSTATUS(*status) << "\n" << FileText(log);
  // The frame's state was saved on the way out, and the charts' folder of this run is gone.
  EXPECT_NE(FileText(ini).find("WindowState=2"), std::string::npos) << FileText(ini);
  for (const auto& entry : fs::directory_iterator(temp.path()))
    EXPECT_NE(entry.path().filename().string().rfind("vantaro_fixtures", 0), 0u) << entry.path();
}

}  // namespace
}  // namespace vantaro
