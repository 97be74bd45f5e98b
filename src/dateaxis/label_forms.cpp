/*
 * Builds the candidate texts for one boundary from its date. PlanLayout tries the first count
 * entries in order and draws the first that fits, or none, so the order within text matters.
 */
#include "dateaxis/label_forms.h"

#include "common/vb.h"

namespace vantaro::dateaxis {

namespace {
std::string TwoDigitYear(int year) {
  // The second remainder keeps negative years in 0..99: -5 gives 95. 2005 gives "05".
  const int yy = ((year % 100) + 100) % 100;
  return std::string{static_cast<char>('0' + yy / 10), static_cast<char>('0' + yy % 10)};
}
}  // namespace

LabelForms MakeLabelForms(FormKind kind, double date) {
  LabelForms f;
  if (kind == FormKind::None) return f;
  const DateParts p = SplitDate(date);
  const std::string yyyy = std::to_string(p.year);
  switch (kind) {
    case FormKind::None: break;
    case FormKind::Hour:
      if (p.hour <= 12) {
        // Hour 0 reads "0am". The third entry stays empty and count = 2 keeps it from being tried.
        f.text = {std::to_string(p.hour) + "am", std::to_string(p.hour), ""};
      } else {
        std::string afternoon(1, ' ');
        afternoon += std::to_string(p.hour - 12);
        afternoon += "pm";
        f.text = {afternoon, std::to_string(p.hour - 12), ""};
      }
      f.count = 2;
      break;
    case FormKind::Day:
      f.text[0] = Left(std::to_string(p.day), 2);
      f.count = 1;
      break;
    case FormKind::Month: {
      const std::string mmm(MonthShortName(p.month));
      // January carries the year in place of its name, which marks the turn of the year in a row
      // of months.
      if (IEquals(mmm, "Jan")) {
        const std::string yy = TwoDigitYear(p.year);
        f.text = {yyyy, yy, Right(yy, 1)};
      } else {
        f.text = {std::string(MonthLongName(p.month)), mmm, Left(mmm, 1)};
      }
      f.count = 3;
      break;
    }
    case FormKind::Year: {
      const std::string yy = TwoDigitYear(p.year);
      // Val drops the leading zero that the January form keeps: 2005 gives "5" here and "05"
      // there, while 2010 gives "10" and "0".
      f.text = {yyyy, std::to_string(static_cast<int>(Val(yy))), std::to_string(static_cast<int>(Val(Right(yy, 1))))};
      f.count = 3;
      break;
    }
    case FormKind::Century:
      // The last two forms are equal, so the third adds no further chance to fit.
      f.text = {yyyy, Left(yyyy, 2), Left(yyyy, 2)};
      f.count = 3;
      break;
  }
  return f;
}

}  // namespace vantaro::dateaxis
