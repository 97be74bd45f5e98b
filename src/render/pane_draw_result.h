#pragma once
// How a pane drawing ended: finished (its flags are cleared), aborted at a check of
// `AbortDrawing` (its flags stay, the next tick draws it again), or failed after the
// renderer reported its own error (its flags are cleared so that it is not retried on
// every tick).

namespace vantaro {

enum class PaneDrawResult { Finished, Aborted, Failed };

}  // namespace vantaro
