#pragma once
// The instruction sets the engine's long loops are built for. The program runs the widest one
// this machine has; every path gives the same bits, which the tests prove by choosing each in
// turn.
#include <vector>

namespace vantaro {

enum class CodePath {
  kAvx512,  // 512-bit vectors
  kAvx2,    // 256-bit vectors
  kSse,     // the 128-bit vectors every x86-64 machine has
  kScalar,  // no vectorised loops: one value at a time
};

const char* CodePathName(CodePath path);
// Whether this machine can run the path.
bool CodePathRuns(CodePath path);
// Every path this machine can run, widest first.
std::vector<CodePath> RunnableCodePaths();
// The path the engine's loops take: the widest runnable one unless another was chosen.
CodePath ActiveCodePath();
// Chooses the path of every later engine call; false, with nothing changed, when this machine
// cannot run it.
bool SelectCodePath(CodePath path);

}  // namespace vantaro
