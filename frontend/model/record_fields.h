// The 19 values of the engine's input record as the form holds them: which field carries which
// value, what each may contain, and how a field's text is written into INPUT.IN.
#ifndef DRAVO_FRONTEND_MODEL_RECORD_FIELDS_H
#define DRAVO_FRONTEND_MODEL_RECORD_FIELDS_H

#include <QString>

#include <array>
#include <optional>

enum class ValueKind { Integer, Real };

// One of the 16 typed values, items 4 to 19 of the record.
struct RecordField {
  const char *widgetName;  // the line edit of the form
  const char *label;       // the name the user sees, used in messages
  ValueKind kind;
};

constexpr int kTypedValues = 16;
// Record positions 1..19: 1 point group, 2 lattice, 3 kind of twin, then the typed values.
constexpr int kFirstTypedPosition = 4;
constexpr int kRecordValues = 19;

// Items 4 to 19 in record order: cell, index ranges, NMAX, obliquity limits, tolerance.
const std::array<RecordField, kTypedValues> &recordFields();

// The name of a record position 1..19 as the user sees it ("point group", "a", "n max", ...).
QString positionLabel(int position);

// What a field holds after reading: the text to write into INPUT.IN, or why it cannot be used.
struct FieldReading {
  std::optional<QString> recordText;  // engine-readable form of the typed value
  QString problem;                    // "empty", "not a whole number", ... when recordText is empty
};

// Integers: an optional sign and digits, within 32 bits. Reals: an optional sign, digits with a
// decimal point or a decimal comma (whatever the locale), an optional exponent. White space
// around the value is ignored. A real is written with every digit as typed (a comma made a
// point, only zeros that change nothing dropped), so the engine reads back the typed value.
FieldReading readField(ValueKind kind, const QString &text);

#endif
