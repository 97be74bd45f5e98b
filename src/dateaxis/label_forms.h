#pragma once
// The label texts of a boundary, long, medium and short, tried in that order by the room
// test. Month names are English whatever the locale, so labels match on every machine.
#include <array>
#include <string>

namespace vantaro::dateaxis {

enum class FormKind {
  None,     // tick-only level
  Hour,     // "9am" / "9", " 1pm" / "1" (noon reads 12am)
  Day,      // day of the month, one form
  Month,    // "April" / "Apr" / "A"; in January the year: "1998" / "98" / "8"
  Year,     // "2005" / "5" / "5"
  Century,  // "1900" / "19" / "19"
};

struct LabelForms {
  std::array<std::string, 3> text;
  int count = 0;  // forms to try: 1 (day), 2 (hour) or 3
};

LabelForms MakeLabelForms(FormKind kind, double date);

}  // namespace vantaro::dateaxis
