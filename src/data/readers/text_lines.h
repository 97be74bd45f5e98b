#pragma once
// Text price files read line by line: every line ending (CR LF, CR, LF) accepted, double
// quotes dropped, empty lines and lines of blanks and tabs alone passed over. The file is
// opened read only.
#include <cstdint>
#include <string>
#include <vector>

#include "data/readers/reader_frame.h"

namespace vantaro::readers {

class TextLines {
 public:
  // Longer lines keep their first this many bytes; the rest of the line is passed over, so
  // a file without line breaks never has to sit in memory.
  static constexpr size_t kMaxLineBytes = size_t{1} << 20;

  // Opens `path`; raises 53 when it does not exist, 75 when it cannot be opened.
  void Open(const std::string& path);
  void Close() { file_.Close(); }
  int64_t Length() const { return file_.Length(); }
  // Goes on reading from a byte offset (a line begun before it is not seen).
  void Seek(int64_t offset);
  // The next line holding more than blanks and tabs into `line` (its buffer reused); false at
  // the end of the file.
  bool Next(std::string& line);
  // Whether the line Next gave last ended in a line break. A file cut short (a copy broken off,
  // a writer still writing) ends inside its last line; a whole file mostly ends in a break.
  bool Ended() const { return lineEnded_; }
  // A load lets events run and tests the abort at every block of the file, so one long line
  // or a long run of empty lines cannot hold the program; an abort ends the lines.
  void PollAbort() { pollAbort_ = true; }

 private:
  bool Fill();  // bytes in the buffer, reading the next chunk when it is used up; false at the end

  ByteFile file_;
  std::vector<uint8_t> buffer_;
  size_t bufferPos_ = 0, bufferLength_ = 0;
  int64_t filePos_ = 0;
  bool skipLineFeed_ = false;  // the last line ended in a carriage return
  bool lineEnded_ = false;
  bool pollAbort_ = false;
};

}  // namespace vantaro::readers

namespace vantaro::LoadRoutines {
// The next line of an open text price file; false when the file has no further line.
bool NextASCIILine(readers::TextLines& file, std::string& line);
}  // namespace vantaro::LoadRoutines
