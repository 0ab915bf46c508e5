// The typed values of the input record: their table, and the reading of a field's text.
#include "model/record_fields.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

// Turns the text of a typed form field into the text for the record, or into a reason for refusing
// it, and names record positions for messages. readField trims the text and passes it to the
// integer or the real reader, and each answer carries either a record text or a problem. The table
// stands in record order, so index k belongs to position k + 4, and positionLabel depends on that.
const std::array<RecordField, kTypedValues> &recordFields() {
  static const std::array<RecordField, kTypedValues> fields = {{
      {"aLineEdit", "a", ValueKind::Real},
      {"bLineEdit", "b", ValueKind::Real},
      {"cLineEdit", "c", ValueKind::Real},
      {"alphaLineEdit", "α", ValueKind::Real},
      {"betaLineEdit", "β", ValueKind::Real},
      {"gammaLineEdit", "γ", ValueKind::Real},
      {"huMinLineEdit", "h min / u min", ValueKind::Integer},
      {"huMaxLineEdit", "h max / u max", ValueKind::Integer},
      {"kvMinLineEdit", "k min / v min", ValueKind::Integer},
      {"kvMaxLineEdit", "k max / v max", ValueKind::Integer},
      {"lwMinLineEdit", "l min / w min", ValueKind::Integer},
      {"lwMaxLineEdit", "l max / w max", ValueKind::Integer},
      {"nMaxLineEdit", "n max", ValueKind::Integer},
      {"omegaLLLineEdit", "ωLL", ValueKind::Real},
      {"omegaULLineEdit", "ωUL", ValueKind::Real},
      {"toleranceLineEdit", "tolerance", ValueKind::Real},
  }};
  return fields;
}

QString positionLabel(int position) {
  switch (position) {
  case 1:
    return QStringLiteral("point group");
  case 2:
    return QStringLiteral("lattice type");
  case 3:
    return QStringLiteral("kind of twin");
  default:
    break;
  }
  // Position 4 gives k = 0 and "a", position 19 gives k = 15 and "tolerance". Position 20 gives k
  // = 16, past the table, and ends as "value 20".
  const int k = position - kFirstTypedPosition;
  if (k >= 0 && k < kTypedValues)
    return QString::fromUtf8(recordFields()[k].label);
  return QStringLiteral("value %1").arg(position);
}

namespace {

FieldReading refused(const QString &problem) { return {std::nullopt, problem}; }

FieldReading readInteger(const QString &text) {
  static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
  if (!integer.match(text).hasMatch()) {
    // This second pattern only picks the wording: "2.5" is told that it must be a whole number,
    // "abc" that it is not one.
    static const QRegularExpression real(QStringLiteral("^[+-]?([0-9]*[.,][0-9]*)$"));
    return refused(real.match(text).hasMatch() ? QStringLiteral("must be a whole number")
                                               : QStringLiteral("is not a whole number"));
  }
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok);
  // "3000000000" fits 64 bits but not 32, while a number of thirty digits already fails in
  // toLongLong. Both get the same message.
  if (!ok || value < std::numeric_limits<qint32>::min() ||
      value > std::numeric_limits<qint32>::max())
    return refused(QStringLiteral("is too large"));
  // Printing the parsed value drops a plus sign and leading zeros, so "+007" is written as "7".
  return {QString::number(value), QString()};
}

// The decimal as typed, without what does not change its value: a plus sign, leading zeros of
// the integer part, trailing zeros of the fraction and a final point ("+090.50" -> "90.5",
// "90." -> "90", ".25" -> "0.25"). Every significant digit stays.
FieldReading readReal(const QString &text) {
  static const QRegularExpression real(QStringLiteral(
      "^([+-]?)([0-9]*)(?:[.,]([0-9]*))?(?:[eE]([+-]?[0-9]+))?$"));
  const QRegularExpressionMatch parts = real.match(text);
  // The pattern lets both digit groups be empty, so ".", "-" and "e5" match it and have to be
  // refused here.
  if (!parts.hasMatch() || (parts.captured(2).isEmpty() && parts.captured(3).isEmpty()))
    return refused(QStringLiteral("is not a number"));
  QString whole = parts.captured(2);
  QString fraction = parts.captured(3);
  while (whole.startsWith(QLatin1Char('0')))
    whole.remove(0, 1);
  while (fraction.endsWith(QLatin1Char('0')))
    fraction.chop(1);
  QString written;
  // Zero in any spelling, such as "-0.00" or "0e5", becomes a plain "0" without sign or exponent.
  if (whole.isEmpty() && fraction.isEmpty()) {
    written = QStringLiteral("0");
  } else {
    written = (parts.captured(1) == QStringLiteral("-") ? QStringLiteral("-") : QString()) +
              (whole.isEmpty() ? QStringLiteral("0") : whole);
    if (!fraction.isEmpty())
      written += QLatin1Char('.') + fraction;
    // The exponent stays as typed because the decimal point is not moved: "1.50E+3" becomes
    // "1.5e+3".
    if (!parts.captured(4).isEmpty())
      written += QLatin1Char('e') + parts.captured(4);
  }
  bool ok = false;
  // The double serves only the range check, and the text is what gets returned, so no digit is
  // lost to rounding. "1e39" is a finite double but lies above the float limit of about 3.4e38.
  const double value = QLocale::c().toDouble(written, &ok);
  // The engine holds single-precision values: a number beyond their range would read as
  // infinity.
  if (!ok || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
    return refused(QStringLiteral("is too large"));
  return {written, QString()};
}

}  // namespace

FieldReading readField(ValueKind kind, const QString &fieldText) {
  const QString text = fieldText.trimmed();
  if (text.isEmpty())
    return refused(QStringLiteral("is empty"));
  return kind == ValueKind::Integer ? readInteger(text) : readReal(text);
}
