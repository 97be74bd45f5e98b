// The engine tests on one code path: VANTARO_TEST_CODE_PATH names it (avx512, avx2, sse or
// scalar); unset, the path the program takes on this machine. A path this machine cannot run
// skips every test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/code_path.h"

namespace {

class OnCodePath : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* name = std::getenv("VANTARO_TEST_CODE_PATH");
    if (!name || !*name) return;
    const std::string want = name;
    for (vantaro::CodePath p : {vantaro::CodePath::kAvx512, vantaro::CodePath::kAvx2, vantaro::CodePath::kSse,
                                vantaro::CodePath::kScalar}) {
      std::string own = vantaro::CodePathName(p);
      std::string key;
      for (char c : own)
        if (c != '-') key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
      if (key != want) continue;
      if (!vantaro::SelectCodePath(p)) GTEST_SKIP() << own << " does not run on this machine";
      return;
    }
    FAIL() << "no code path named " << want;
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new OnCodePath);
  return RUN_ALL_TESTS();
}
