// The one way a fault of a record travels: the numbered error of the report, one line saying
// why, and the value at fault. analyse() returns it (in the result); it never throws it.
#pragma once

#include <string>
#include <utility>

namespace dravo {

struct Error {
  Error() = default;
  Error(int number, std::string message, int position = 0, std::string field = {},
        std::string value = {})
      : number(number), message(std::move(message)), position(position),
        field(std::move(field)), value(std::move(value)) {}

  // 2: a search outgrew its tables; 3: the lattice code; 4: point group and lattice; 5: point
  // group and cell; 6: the point-group code; 7: a cell that cannot exist or limits that mean
  // nothing; 8: a value beyond what a run can handle or record; 9: a record that cannot be read.
  int number = 0;
  // One line for the user, e.g. "A = -5 must be a number above 0". The checks of a record do
  // not know its place in a file: a reader of a file puts "record N: " before it.
  std::string message;
  int position = 0;   // the value at fault, 1..19 in record order; 0 when it is no one value's
  std::string field;  // its name ("A", "IDXMIN(2)"), "" when none
  std::string value;  // its text, "" when none
};

// The words of the framed message of error `number` on one line ("" for an unknown number).
std::string errorText(int number);

}  // namespace dravo
