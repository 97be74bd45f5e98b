#pragma once
// While a FullDisk lives, no file of this process grows past a few bytes, as on a full disk.
// The file-size limit binds root too, so tests of failed writes run under any user.
#include <signal.h>
#include <sys/resource.h>

namespace vantaro::testing {

class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes = 4) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    rlimit r = old_;
    r.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

}  // namespace vantaro::testing
