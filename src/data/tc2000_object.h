#pragma once
// The TeleChart 2000 version 4 automation object "TC2000Dev.cTC2000" as the list builder and
// the reader call it, the creation attempt, and the notice before a long list. The object
// belongs to that outside product; a factory installed by whoever can reach it creates it.
// Without one (always on this platform) the object is absent and TC2000Available stays clear.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantaro {

// The four calls of the object. Arrays are filled from element 1 to their upper bound;
// element 0 is never read. Any failure of a call is raised as a VbError.
class TC2000ObjectPort {
 public:
  virtual ~TC2000ObjectPort() = default;
  // The symbols and their ids, in parallel; the symbols' upper bound is the count.
  virtual void GetSymbols(std::vector<std::string>& symbols, std::vector<int32_t>& ids) = 0;
  virtual std::string CompanyName(int32_t& id) = 0;
  // 1 stock, 2 index, 3 market indicator, 4 industry group average.
  virtual int32_t Category(int32_t& id) = 0;
  // The most recent `barsWanted` bars, newest in element 1; dates as YYYYMMDD numbers.
  virtual void GetPrices(int32_t id, std::vector<float>& opens, std::vector<float>& highs, std::vector<float>& lows,
                         std::vector<float>& closes, std::vector<int32_t>& volumes, std::vector<int32_t>& dates,
                         int32_t barsWanted) = 0;
};

// Creates the object by its programmatic identifier, or returns null when it is not there.
using TC2000ObjectFactory = std::function<std::unique_ptr<TC2000ObjectPort>(const std::string& progId)>;
// Installs the factory; an empty one restores the default, which finds no object.
void SetTC2000ObjectFactory(TC2000ObjectFactory factory);

// The notice TC2000 shown before a list of more than 500 symbols: shows it modally and
// returns whether "Do not display this message again" was ticked. The default shows the
// text in a message box (no check box, so it answers false).
using TC2000NoticeFn = std::function<bool()>;
void SetTC2000Notice(TC2000NoticeFn notice);

inline constexpr const char* kTC2000ProgId = "TC2000Dev.cTC2000";
inline constexpr const char* kTC2000NoticeTitle = "TC2000 V4 Warning";
inline constexpr const char* kTC2000NoticeText =
    "Warning: There is a large number of TC2000 V4 file names in this folder, and this will take some time to "
    "display. It is recommended that you copy your favorite files to a Favorites Folder rather than display this "
    "list again. This will greatly speed up the file-list display time.";
inline constexpr const char* kTC2000NoticeCheck = "Do not display this message again";

namespace LoadRoutines {
// The object once created (null before); nothing releases it before the program ends.
TC2000ObjectPort* TC2000Object();
// Creates the object into TC2000Object(); false when creation fails (no message). Callers
// call it only while TC2000Available is clear and set the flag when it returns true.
bool CreateTC2000Object();
// The notice's close: stores "1" in "file"/"TC2000v4" when the box was ticked.
void TC2000NoticeClosed(bool doNotShowAgain);
// Drops the object and forgets that its absence was said (tests only; the program never
// releases it).
void ResetTC2000ObjectForTests();
}  // namespace LoadRoutines

}  // namespace vantaro
