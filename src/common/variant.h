#pragma once
// The value of one property-vector entry: empty, text, number or date. Values read from the
// settings stay text; every consumer converts what it reads, so "1" and 1 are one switch.
#include <string>
#include <string_view>
#include <variant>

namespace vantaro {

struct DateValue {
  double serial = 0;
  bool operator==(const DateValue&) const = default;
};

class Variant {
 public:
  enum class Kind { Empty, Text, Number, Date };

  Variant() = default;
  Variant(const char* text) : v_(std::string(text)) {}
  Variant(std::string text) : v_(std::move(text)) {}
  Variant(std::string_view text) : v_(std::string(text)) {}
  Variant(double n) : v_(n) {}
  Variant(int n) : v_(static_cast<double>(n)) {}
  Variant(long n) : v_(static_cast<double>(n)) {}
  Variant(long long n) : v_(static_cast<double>(n)) {}
  Variant(bool) = delete;  // store switches as numbers or texts explicitly
  Variant(DateValue d) : v_(d) {}
  static Variant Date(double serial) { return Variant(DateValue{serial}); }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool IsEmpty() const { return kind() == Kind::Empty; }
  bool IsText() const { return kind() == Kind::Text; }
  bool IsNumber() const { return kind() == Kind::Number; }
  bool IsDate() const { return kind() == Kind::Date; }

  // The text form (CStr): numbers in the general format, dates as the general date text,
  // empty as "".
  std::string Text() const;
  // The strict numeric conversion (CDbl): empty is 0, a text that is not a number raises
  // error 13 (Type mismatch), a date gives its serial.
  double Number() const;
  // The leading number of the text form (Val); never fails.
  double ValOf() const;
  // Whole number (CLng) of the strict conversion: halves to even, error 6 out of range.
  int32_t Long() const;
  // A date value: dates as they are, numbers as serials, texts parsed as dates (error 13
  // when not a date), empty as 0.
  double DateSerial() const;
  // Is the value a usable date (IsDate)?
  bool IsDateLike() const;

  // Switch rules. IsSet: "-1", "1" and "True" (any case) are set, numbers other than 0 are
  // set; everything else is clear. EqualsOne: only the value 1 (number or the text "1")
  // turns the switch on.
  bool IsSet() const;
  bool EqualsOne() const;

  bool operator==(const Variant&) const = default;

 private:
  std::variant<std::monostate, std::string, double, DateValue> v_;
};

}  // namespace vantaro
