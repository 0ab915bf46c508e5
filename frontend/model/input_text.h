// The text of an INPUT.IN as the front end reads and writes it: one title line and one record
// that the form can show, or a description of a file it cannot show.
#ifndef DRAVO_FRONTEND_MODEL_INPUT_TEXT_H
#define DRAVO_FRONTEND_MODEL_INPUT_TEXT_H

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

#include "model/record_fields.h"

enum class TwinKind { Unset, Reflexion, Rotation };

// The form's content: the list positions, the chosen kind of twin and the typed texts.
struct FormRecord {
  QString title;
  int pointGroup = 0;  // position in the point-group list (0 the blank entry, -1 none)
  int lattice = 0;     // position in the lattice list
  TwinKind kind = TwinKind::Unset;
  std::array<QString, kTypedValues> values;  // items 4 to 19 as typed
};

// A value of the record that cannot be written, by record position (1..19).
struct FieldProblem {
  int position;
  QString message;  // "a is empty", ...
};

// Every value that cannot go into INPUT.IN as it stands, in record order.
std::vector<FieldProblem> formProblems(const FormRecord &form);

// The title line and the record, each value followed by one blank, each line by "\n"; nothing
// when a value cannot be written.
std::optional<QString> inputText(const FormRecord &form);

// What an input text holds, read with the form's load rule: a title line and one record of 19
// values (on one line or over several) fills the form; anything else is described record by
// record.
struct InputFileView {
  bool fitsForm = false;
  bool titleRead = false;   // a two-line file gives its title even when the record is refused
  FormRecord form;          // filled when fitsForm (title also when titleRead)
  QStringList description;  // one line per record, for a file the form cannot show
};
InputFileView readInputText(const QString &text);

#endif
