/*
 * Converts a tagged value into text, a number, a date serial or a switch state. The conversions
 * switch on kind(), which is the index of the stored alternative, so the order of Kind must match
 * the order of types in v_, or std::get throws. Text is parsed anew at each read by the helpers of
 * common/vb.h. Number() and DateSerial() raise a type mismatch on text they cannot parse, while
 * IsDateLike(), IsSet() and EqualsOne() answer false.
 */
#include "common/variant.h"

#include <cmath>

#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro {

std::string Variant::Text() const {
  switch (kind()) {
    case Kind::Empty: return {};
    case Kind::Text: return std::get<std::string>(v_);
    case Kind::Number: return FormatNumber(std::get<double>(v_));
    case Kind::Date: return FormatGeneralDate(std::get<DateValue>(v_).serial);
  }
  return {};
}

double Variant::Number() const {
  switch (kind()) {
    case Kind::Empty: return 0;
    case Kind::Number: return std::get<double>(v_);
    case Kind::Date: return std::get<DateValue>(v_).serial;
    case Kind::Text: {
      const std::string& t = std::get<std::string>(v_);
      // The words are tested before CDbl, which would reject them; "True" becomes -1, so Long() of
      // it is -1 too.
      if (IEquals(Trim(t), "True")) return -1;
      if (IEquals(Trim(t), "False")) return 0;
      return CDbl(t);
    }
  }
  return 0;
}

double Variant::ValOf() const {
  switch (kind()) {
    case Kind::Empty: return 0;
    case Kind::Number: return std::get<double>(v_);
    case Kind::Date: return std::get<DateValue>(v_).serial;
    case Kind::Text: return Val(std::get<std::string>(v_));
  }
  return 0;
}

int32_t Variant::Long() const { return CLng(Number()); }

double Variant::DateSerial() const {
  switch (kind()) {
    case Kind::Empty: return 0;
    case Kind::Number: return std::get<double>(v_);
    case Kind::Date: return std::get<DateValue>(v_).serial;
    case Kind::Text: {
      double d;
      if (ParseDate(std::get<std::string>(v_), d)) return d;
      RaiseError(kErrTypeMismatch);
    }
  }
  return 0;
}

bool Variant::IsDateLike() const {
  switch (kind()) {
    case Kind::Empty: return false;
    case Kind::Number: return false;
    case Kind::Date: return true;
    case Kind::Text: {
      double d;
      return ParseDate(std::get<std::string>(v_), d);
    }
  }
  return false;
}

bool Variant::IsSet() const {
  switch (kind()) {
    case Kind::Empty: return false;
    case Kind::Number: return std::get<double>(v_) != 0;
    case Kind::Date: return std::get<DateValue>(v_).serial != 0;
    case Kind::Text: {
      const std::string t = Trim(std::get<std::string>(v_));
      if (IEquals(t, "True")) return true;
      if (IEquals(t, "False")) return false;
      double d;
      // IsNumeric goes first so that CDbl cannot raise: "abc" is simply clear, while "2" and "0.5"
      // are set.
      if (IsNumeric(t)) {
        d = CDbl(t);
        return d != 0;
      }
      return false;
    }
  }
  return false;
}

bool Variant::EqualsOne() const {
  switch (kind()) {
    case Kind::Number: return std::get<double>(v_) == 1;
    case Kind::Text: {
      const std::string t = Trim(std::get<std::string>(v_));
      // Compared as a number, so " 1 " and "1.0" match, but "True" does not.
      return IsNumeric(t) && CDbl(t) == 1;
    }
    default: return false;
  }
}

}  // namespace vantaro
