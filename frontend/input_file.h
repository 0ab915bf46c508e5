// How the front end writes one value of the engine's input record.
#ifndef DRAVO_FRONTEND_INPUT_FILE_H
#define DRAVO_FRONTEND_INPUT_FILE_H

#include <QString>

// The field text as a double in general format with 6 significant digits, as printf "%g"
// writes it ("90." -> "90", "1000000" -> "1e+06"); text that is not a number gives "0".
QString formatRecordValue(const QString &fieldText);

#endif
