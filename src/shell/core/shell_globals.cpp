/*
 * Builds the shared line-break strings and turns stored setting texts into truth values.
 */
#include "shell/core/shell_globals.h"

#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro::Globals {

void InitLineBreaks() {
  LineBreak = "\r\n";
  ParagraphBreak = LineBreak + LineBreak;
}

}  // namespace vantaro::Globals

namespace vantaro::shell {

bool ReadFlag(const std::string& text) {
  const std::string t = UCase(Trim(text));
  if (t == "TRUE") return true;
  if (t == "FALSE") return false;
  // Val would read a word such as "maybe" as 0, so it is refused first.
  if (!IsNumeric(t)) RaiseError(kErrTypeMismatch);
  return Val(t) != 0;
}

}  // namespace vantaro::shell
