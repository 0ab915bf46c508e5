// Numbered error messages of the engine, in their fixed framed layout.
#include "core/types.h"
#include "output/fortran_format.h"

namespace dravo {

namespace {
const char* const STARLINE = "***********************************";  // 35 stars, written twice

// Field list of the message of error n (1 to 9), or nullptr.
const char* messageOf(int n) {
  switch (n) {
    case 1:
      return "2X,'**** THE FILE NAME SPECIFIED IN INPUT DOES NOT EXIST OR CANNOT BE ****',/,"
             "2X,'**** OPENED. PLEASE TYPE AGAIN THE FILE NAME',22X,'****'";
    case 2:
      return "2X,'**** ARRAY BOUND EXCEEDED. THE NUMBER OF LATTICE ELEMENTS',9X,'****',/,"
             "2X,'**** OBTAINED IN THE INTERMEDIATE STEP OF CALCULATION EXCEEDS THE ****',/,"
             "2X,'**** DIMENSIONS OF THE VECTORS USED TO STORE THEM.',15X,' ****',/,"
             "2X,'**** THIS IS MOST LIKELY DUE TO A TOO HIGH LIMIT TO TWIN INDEX    ****',/,"
             "2X,'**** AND/OR OBLIQUITY IN THE INPUT FILE. PLEASE, CHECK  YOUR',6X,'****',/,"
             "2X,'**** INPUT FILE. IF YOU REALLY NEED SUCH A HIGH VALUE, CONTACT',4X,'****',/,"
             "2X,'**** THE AUTHOR OF THIS PROGRAM',34X,' ****'";
    case 3:
      return "2X,'****',5X,' THE LATTICE CODE IN INPUT IS INCORRECT',18X,'****'";
    case 4:
      return "2X,'****',5X,' THE POINT GROUP AND THE LATTICE TYPE YOU HAVE ',10X,'****',/,"
             "2X,'****',5X,' SPECIFIED IN INPUT ARE INCOMPATIBLE',21X,'****'";
    case 5:
      return "2X,'****',5X,' THE POINT GROUP AND THE LATTICE PARAMETERS ',13X,'****',/,"
             "2X,'****',5X,' YOU HAVE SPECIFIED IN INPUT ARE INCOMPATIBLE',12X,'****'";
    case 6:  // a point-group number outside 1..53
      return "2X,'****',5X,' THE POINT GROUP CODE IN INPUT IS INCORRECT',14X,'****'";
    case 7:  // a cell that cannot exist, or limits that are not numbers
      return "2X,'****',5X,' THE CELL OR THE LIMITS IN INPUT ARE NOT VALID',11X,'****'";
    case 8:  // index ranges or a twin-index limit beyond what a run can handle
      return "2X,'****',5X,' THE INDEX RANGES OR NMAX IN INPUT ARE TOO LARGE',9X,'****'";
    case 9:  // a record with a value that cannot be read as its type, or no record at all
      return "2X,'****',5X,' A RECORD OF THE INPUT FILE CANNOT BE READ',15X,'****'";
    default:
      return nullptr;
  }
}
}  // namespace

std::string errorText(int n) {
  const char* message = messageOf(n);
  if (message == nullptr) return "";
  std::string words;
  bool blank = true;
  for (char c : formatLines(message, {})) {
    const bool space = c == ' ' || c == '\n' || c == '*';
    if (space) {
      blank = true;
    } else {
      if (blank && !words.empty()) words += ' ';
      words += c;
      blank = false;
    }
  }
  return words;
}

void ERRREP(int n, const Output& out) {
  out.con.write("/,/");
  out.both.write("2X,A35,A35", {STARLINE, STARLINE});
  out.both.write("2X,'****      COMPUTATION STOPPED DUE TO ERROR N. ',I2,17X,' ****'", {n});
  const char* message = messageOf(n);
  if (message == nullptr) return;
  out.both.write(message);
  out.both.write("2X,A35,A35", {STARLINE, STARLINE});
  out.con.write("/,/");
}

}  // namespace dravo
