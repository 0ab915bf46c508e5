// Reading and writing the INPUT.IN text of the form.
#include "model/input_text.h"

#include <QRegularExpression>

std::vector<FieldProblem> formProblems(const FormRecord &form) {
  std::vector<FieldProblem> problems;
  if (form.pointGroup < 1)
    problems.push_back({1, QStringLiteral("no point group is chosen")});
  if (form.lattice < 1)
    problems.push_back({2, QStringLiteral("no lattice type is chosen")});
  if (form.kind == TwinKind::Unset)
    problems.push_back({3, QStringLiteral("choose reflexion twin or rotation twin")});
  for (int k = 0; k < kTypedValues; ++k) {
    const RecordField &field = recordFields()[k];
    const FieldReading reading = readField(field.kind, form.values[k]);
    if (!reading.recordText)
      problems.push_back({kFirstTypedPosition + k, QString::fromUtf8(field.label) +
                                                       QLatin1Char(' ') + reading.problem});
  }
  return problems;
}

std::optional<QString> inputText(const FormRecord &form) {
  if (!formProblems(form).empty())
    return std::nullopt;
  QString text = form.title + QLatin1Char('\n');
  text += QStringLiteral("%1 %2 %3 ").arg(form.pointGroup).arg(form.lattice).arg(
      form.kind == TwinKind::Rotation ? 1 : 0);
  for (int k = 0; k < kTypedValues; ++k)
    text += *readField(recordFields()[k].kind, form.values[k]).recordText + QLatin1Char(' ');
  return text + QLatin1Char('\n');
}

namespace {

// The lines of a text as a line-by-line reader gives them: a final line end adds no line, a
// carriage return before a line feed belongs to the line end.
QStringList textLines(const QString &text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  for (QString &line : lines)
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  return lines;
}

// A file the form cannot show: its title and its records of 19 values, one line each. Values are
// separated by blanks, tabs, commas or line ends, as the engine reads them; this only groups
// them for the user to see.
QStringList describe(const QStringList &lines) {
  if (lines.isEmpty())
    return {QStringLiteral("an empty file")};
  QStringList description{QStringLiteral("title: %1").arg(lines.first())};
  static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
  const QStringList values =
      lines.mid(1).join(QLatin1Char(' ')).split(separators, Qt::SkipEmptyParts);
  int record = 0;
  for (int at = 0; at < values.size(); at += kRecordValues) {
    const QStringList part = values.mid(at, kRecordValues);
    ++record;
    if (part.size() == kRecordValues)
      description.append(QStringLiteral("record %1: %2").arg(record).arg(part.join(QLatin1Char(' '))));
    else
      description.append(QStringLiteral("then %1 values that make no whole record: %2")
                             .arg(part.size())
                             .arg(part.join(QLatin1Char(' '))));
  }
  if (values.isEmpty())
    description.append(QStringLiteral("no record"));
  return description;
}

}  // namespace

InputFileView readInputText(const QString &text) {
  InputFileView view;
  const QStringList lines = textLines(text);
  if (lines.size() == 2) {
    view.titleRead = true;
    view.form.title = lines.at(0);
  }
  // One record, on one line or over several (the engine reads the values across line ends);
  // empty lines after it change nothing.
  const QStringList fields =
      lines.size() >= 2
          ? lines.mid(1).join(QLatin1Char(' ')).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)
          : QStringList();
  if (fields.size() == kRecordValues) {
    view.fitsForm = view.titleRead = true;
    view.form.title = lines.at(0);
    // toInt() gives 0 for text that is not a whole number: the blank entry of the list.
    view.form.pointGroup = fields.at(0).toInt();
    view.form.lattice = fields.at(1).toInt();
    view.form.kind = fields.at(2).toInt() != 0 ? TwinKind::Rotation : TwinKind::Reflexion;
    for (int k = 0; k < kTypedValues; ++k)
      view.form.values[k] = fields.at(k + 3);
    return view;
  }
  view.description = describe(lines);
  return view;
}
