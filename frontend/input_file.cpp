// The input file INPUT.IN of the front end: the default example, the start-up load into the form
// and the writer behind Run. One title line and one record of 19 values.
#include "input_file.h"

#include <QFile>
#include <QLineEdit>
#include <QTextStream>

#include "dravolimetry_GUI.h"
#include "ui_dravolimetry_GUI.h"

QString formatRecordValue(const QString &fieldText) {
  bool ok = false;
  const double value = fieldText.toDouble(&ok);
  return QString::number(ok ? value : 0.0, 'g', 6);
}

// Items 4 to 19 of the record, in record order: cell, index ranges, NMAX, obliquities, tolerance.
std::array<QLineEdit *, 16> dravolimetry_GUI::recordFields() const {
  return {ui->aLineEdit,     ui->bLineEdit,     ui->cLineEdit,       ui->alphaLineEdit,
          ui->betaLineEdit,  ui->gammaLineEdit, ui->huMinLineEdit,   ui->huMaxLineEdit,
          ui->kvMinLineEdit, ui->kvMaxLineEdit, ui->lwMinLineEdit,   ui->lwMaxLineEdit,
          ui->nMaxLineEdit,  ui->omegaLLLineEdit, ui->omegaULLineEdit, ui->toleranceLineEdit};
}

// Start-up step 3: the chrysoberyl example, only when no input file exists yet.
void dravolimetry_GUI::writeDefaultInput() {
  QFile file(inputPath);
  if (file.exists())
    return;
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
    qWarning("dravolimetryGUI cannot create %s", qUtf8Printable(inputPath));
    return;
  }
  QTextStream out(&file);
  out << "Chrysoberyl\n"
      << "16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5\n";
}

// Start-up steps 4 and 5: only a file of exactly one title line and one 19-value line fills the
// form; anything else leaves it as built (it is overwritten at the next Run).
void dravolimetry_GUI::loadInput() {
  inputLines.clear();
  QFile file(inputPath);
  if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream in(&file);
    while (!in.atEnd())
      inputLines.append(in.readLine());
  }
  if (inputLines.size() != 2)
    return;
  ui->titleLineEdit->setText(inputLines.at(0));
  const QStringList fields = inputLines.at(1).simplified().split(QLatin1Char(' '));
  if (fields.size() != 19)
    return;
  // toInt() gives 0 for text that is not a whole number: the blank entry of the list.
  ui->pointGroupCBox->setCurrentIndex(fields.at(0).toInt());
  ui->laticeTypeCBox->setCurrentIndex(fields.at(1).toInt());
  if (fields.at(2).toInt() != 0)
    ui->rotatioTwinRBtn->setChecked(true);
  else
    ui->reflexioTwinRBtn->setChecked(true);
  const std::array<QLineEdit *, 16> edits = recordFields();
  for (int k = 0; k < 16; ++k)
    edits[k]->setText(fields.at(k + 3));
}

// First half of Run: the form as one title line and one record, one blank after each value.
void dravolimetry_GUI::writeInput() {
  QFile file(inputPath);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    // The engine still starts and reads whatever INPUT.IN holds: say so in the log.
    qWarning("dravolimetryGUI cannot write %s: %s", qUtf8Printable(inputPath),
             qUtf8Printable(file.errorString()));
    return;
  }
  QTextStream out(&file);
  out << ui->titleLineEdit->text() << '\n';
  out << ui->pointGroupCBox->currentIndex() << ' ' << ui->laticeTypeCBox->currentIndex() << ' '
      << (ui->rotatioTwinRBtn->isChecked() ? "1" : "0") << ' ';
  for (const QLineEdit *edit : recordFields())
    out << formatRecordValue(edit->text()) << ' ';
  out << '\n';
}
