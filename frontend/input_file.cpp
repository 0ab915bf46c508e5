// The form as the view of the input model: validators and help, the widgets filled from the model
// and read back into it, the marking of values that keep the record from running, and the input
// files (Open, Save, Save As, the examples, a CIF import).
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QToolTip>

#include <iterator>

#include "dravolimetry_GUI.h"
#include "model/record_fields.h"
#include "ui_dravolimetry_GUI.h"

namespace {

const char kHelpProperty[] = "helpText";
const char kInvalidProperty[] = "invalid";

void setHelp(QWidget *widget, const QString &text) {
  widget->setProperty(kHelpProperty, text);
  widget->setToolTip(text);
}

void mark(QWidget *widget, const QString &problem) {
  const bool invalid = !problem.isEmpty();
  widget->setProperty(kInvalidProperty, invalid);
  const QString help = widget->property(kHelpProperty).toString();
  widget->setToolTip(invalid ? help + QStringLiteral("\n\nTo mend: ") + problem : help);
  const QString type = QString::fromLatin1(widget->metaObject()->className());
  widget->setStyleSheet(invalid ? type + QStringLiteral(" { background-color: #ffd0d0; }")
                                : QString());
}

// The crystal systems of the point-group list, by the number of their first group.
struct SystemStart {
  int first;
  const char *name;
};
constexpr SystemStart kSystems[] = {{1, "Triclinic"},  {3, "Monoclinic"}, {12, "Orthorhombic"},
                                    {17, "Tetragonal"}, {25, "Trigonal"},  {41, "Hexagonal"},
                                    {49, "Cubic"}};

// The list's entries under headings that cannot be chosen; each entry carries its code.
void groupEntries(QComboBox *list, const QStringList &symbols, bool withSystems) {
  auto *model = new QStandardItemModel(list);
  std::size_t system = 0;
  for (int code = 1; code < symbols.size(); ++code) {
    if (withSystems && system < std::size(kSystems) && kSystems[system].first == code) {
      auto *heading = new QStandardItem(QString::fromLatin1(kSystems[system].name));
      heading->setFlags(Qt::NoItemFlags);
      QFont bold = list->font();
      bold.setBold(true);
      heading->setFont(bold);
      model->appendRow(heading);
      ++system;
    }
    auto *entry = new QStandardItem(withSystems ? QStringLiteral("%1  %2").arg(code).arg(symbols.at(code))
                                                : symbols.at(code));
    entry->setData(code, Qt::UserRole);
    model->appendRow(entry);
  }
  list->setModel(model);
  list->setCurrentIndex(-1);
}

}  // namespace

// Point groups and lattice types by code, the codes of the record (IGROUP, LATT), the blank
// entries of the first version gone: no entry chosen is said by the placeholder.
void dravolimetry_GUI::setUpLists() {
  QStringList groups, lattices;
  for (int k = 0; k < ui->pointGroupCBox->count(); ++k)
    groups.append(ui->pointGroupCBox->itemText(k));
  for (int k = 0; k < ui->laticeTypeCBox->count(); ++k)
    lattices.append(ui->laticeTypeCBox->itemText(k));
  groupEntries(ui->pointGroupCBox, groups, true);
  groupEntries(ui->laticeTypeCBox, lattices, false);
  ui->pointGroupCBox->setPlaceholderText(QStringLiteral("choose a point group"));
  ui->laticeTypeCBox->setPlaceholderText(QStringLiteral("choose"));
  ui->pointGroupCBox->setMaxVisibleItems(20);
}

int dravolimetry_GUI::codeOf(const QComboBox *list) {
  const QVariant code = list->currentData(Qt::UserRole);
  return code.isValid() ? code.toInt() : -1;
}

void dravolimetry_GUI::selectCode(QComboBox *list, int code) {
  list->setCurrentIndex(code > 0 ? list->findData(code, Qt::UserRole) : -1);
}

// Items 4 to 19 of the record, in record order: cell, index ranges, NMAX, obliquities, tolerance.
std::array<QLineEdit *, 16> dravolimetry_GUI::fieldEdits() const {
  return {ui->aLineEdit,     ui->bLineEdit,     ui->cLineEdit,       ui->alphaLineEdit,
          ui->betaLineEdit,  ui->gammaLineEdit, ui->huMinLineEdit,   ui->huMaxLineEdit,
          ui->kvMinLineEdit, ui->kvMaxLineEdit, ui->lwMinLineEdit,   ui->lwMaxLineEdit,
          ui->nMaxLineEdit,  ui->omegaLLLineEdit, ui->omegaULLineEdit, ui->toleranceLineEdit};
}

void dravolimetry_GUI::setUpValidators() {
  // The validators restrict typing to what a value may be: whole numbers for the indices and
  // n max, decimals with a point or a comma for the reals. Text from a file is read by the model,
  // which names what it cannot use.
  const QRegularExpression real(QStringLiteral("^[-+]?\\d*[.,]?\\d+$"));
  const QRegularExpression integer(QStringLiteral("^[-+]?\\d+$"));
  const QRegularExpression positive(QStringLiteral("^[1-9]+[0-9]*$"));
  const std::array<QLineEdit *, 16> fields = fieldEdits();
  for (int k = 0; k < kTypedValues; ++k) {
    QLineEdit *field = fields[k];
    if (field == ui->nMaxLineEdit)
      field->setValidator(new QRegularExpressionValidator(positive, field));
    else if (recordFields()[k].kind == ValueKind::Integer)
      field->setValidator(new QRegularExpressionValidator(integer, field));
    else
      field->setValidator(new QRegularExpressionValidator(real, field));
  }
}

void dravolimetry_GUI::setUpToolTips() {
  setHelp(ui->titleLineEdit, QStringLiteral("A title for the run; the engine keeps its first 80 "
                                            "characters."));
  setHelp(ui->pointGroupCBox,
          QStringLiteral("Point group of the crystal, in its setting: monoclinic groups name "
                         "the unique axis (121 = b, 112 = c, 211 = a); mm2, m2m and 2mm name the "
                         "two-fold axis; trigonal groups are given in hexagonal or rhombohedral "
                         "axes (321, 312, 3m1, 31m: hexagonal axes).\nLattice types each family "
                         "accepts: triclinic every type; monoclinic and orthorhombic every type "
                         "but R; tetragonal P, I, F, C; trigonal in hexagonal axes: 3 and -3 P "
                         "or R, 32, 3m and -3m (H) R, the others P; in rhombohedral axes R "
                         "(obverse or reverse); hexagonal P; cubic P, I, F."));
  setHelp(ui->laticeTypeCBox,
          QStringLiteral("Bravais lattice type of the cell: P, I, F, A, B, C, or R in "
                         "hexagonal axes (obverse or reverse setting). It must suit the point "
                         "group (see its help)."));
  setHelp(ui->reflexioTwinRBtn, QStringLiteral("Examine planes (hkl) as twin planes; the "
                                               "candidates are directions."));
  setHelp(ui->rotatioTwinRBtn, QStringLiteral("Examine directions [uvw] as twin axes; the "
                                              "candidates are planes."));
  const QString cell = QStringLiteral("Cell length in ångström (a decimal point or comma).");
  const QString angle = QStringLiteral("Cell angle in degrees (a decimal point or comma).");
  for (QLineEdit *field : {ui->aLineEdit, ui->bLineEdit, ui->cLineEdit})
    setHelp(field, cell);
  for (QLineEdit *field : {ui->alphaLineEdit, ui->betaLineEdit, ui->gammaLineEdit})
    setHelp(field, angle);
  const QString range = QStringLiteral(
      "Whole number: a bound of the range of indices h k l (planes) or u v w (directions) to "
      "examine. Equal bounds examine one value.");
  for (QLineEdit *field : {ui->huMinLineEdit, ui->huMaxLineEdit, ui->kvMinLineEdit,
                           ui->kvMaxLineEdit, ui->lwMinLineEdit, ui->lwMaxLineEdit})
    setHelp(field, range);
  setHelp(ui->nMaxLineEdit, QStringLiteral("n max: the largest twin index explored (a whole "
                                           "number from 1). The regions grow from n = 4, or "
                                           "n max when smaller, up to n max."));
  setHelp(ui->omegaLLLineEdit, QStringLiteral("ωLL: lower limit of the obliquity, in degrees. "
                                              "Pairs with a smaller obliquity are left out."));
  setHelp(ui->omegaULLineEdit, QStringLiteral("ωUL: upper limit of the obliquity, in degrees "
                                              "(often 5 or 6)."));
  setHelp(ui->toleranceLineEdit,
          QStringLiteral("Tolerance on pseudo-symmetry, in ångström: how far the twin "
                         "lattice's cell lengths may differ and still count as equal when its "
                         "metric symmetry is judged."));
  setHelp(ui->runBtn, QStringLiteral("Runs the engine on the form (Ctrl+R); while it runs, "
                                     "stops it (Escape)."));
}

void dravolimetry_GUI::connectForm() {
  const auto changed = [this]() {
    if (!showingForm)
      model->setForm(formFromWidgets());
  };
  connect(ui->titleLineEdit, &QLineEdit::textChanged, this, changed);
  const std::array<QLineEdit *, 16> fields = fieldEdits();
  for (int k = 0; k < kTypedValues; ++k) {
    connect(fields[k], &QLineEdit::textChanged, this, changed);
    // A key the field does not take is said beside it, not swallowed without a word.
    connect(fields[k], &QLineEdit::inputRejected, this, [this, k, fields]() {
      QLineEdit *field = fields[k];
      const QString takes =
          field == ui->nMaxLineEdit ? QStringLiteral("a whole number from 1")
          : recordFields()[k].kind == ValueKind::Integer
              ? QStringLiteral("a whole number (digits, a sign)")
              : QStringLiteral("a number (digits, a sign, a decimal point or comma)");
      QToolTip::showText(field->mapToGlobal(QPoint(field->width(), 0)),
                         QStringLiteral("%1 takes %2: that key was not taken.")
                             .arg(QString::fromUtf8(recordFields()[k].label), takes),
                         field, QRect(), 4000);
    });
  }
  connect(ui->pointGroupCBox, qOverload<int>(&QComboBox::currentIndexChanged), this, changed);
  connect(ui->laticeTypeCBox, qOverload<int>(&QComboBox::currentIndexChanged), this, changed);
  connect(ui->reflexioTwinRBtn, &QRadioButton::toggled, this, changed);
  connect(ui->rotatioTwinRBtn, &QRadioButton::toggled, this, changed);
  connect(model, &InputModel::formReplaced, this, &dravolimetry_GUI::showForm);
  connect(model, &InputModel::problemsChanged, this, &dravolimetry_GUI::showProblems);
}

FormRecord dravolimetry_GUI::formFromWidgets() const {
  FormRecord form;
  form.title = ui->titleLineEdit->text();
  form.pointGroup = codeOf(ui->pointGroupCBox);
  form.lattice = codeOf(ui->laticeTypeCBox);
  form.kind = ui->rotatioTwinRBtn->isChecked()    ? TwinKind::Rotation
              : ui->reflexioTwinRBtn->isChecked() ? TwinKind::Reflexion
                                                  : TwinKind::Unset;
  const std::array<QLineEdit *, 16> fields = fieldEdits();
  for (int k = 0; k < kTypedValues; ++k)
    form.values[k] = fields[k]->text();
  return form;
}

void dravolimetry_GUI::showForm() {
  showingForm = true;
  const FormRecord &form = model->form();
  ui->titleLineEdit->setText(form.title);
  selectCode(ui->pointGroupCBox, form.pointGroup);
  selectCode(ui->laticeTypeCBox, form.lattice);
  if (form.kind == TwinKind::Unset) {
    // Neither button checked, as the form is built.
    ui->reflexioTwinRBtn->setAutoExclusive(false);
    ui->rotatioTwinRBtn->setAutoExclusive(false);
    ui->reflexioTwinRBtn->setChecked(false);
    ui->rotatioTwinRBtn->setChecked(false);
    ui->reflexioTwinRBtn->setAutoExclusive(true);
    ui->rotatioTwinRBtn->setAutoExclusive(true);
  } else {
    (form.kind == TwinKind::Rotation ? ui->rotatioTwinRBtn : ui->reflexioTwinRBtn)
        ->setChecked(true);
  }
  const std::array<QLineEdit *, 16> fields = fieldEdits();
  for (int k = 0; k < kTypedValues; ++k)
    fields[k]->setText(form.values[k]);
  showingForm = false;
  savedForm = formFromWidgets();
}

bool dravolimetry_GUI::formEdited() const {
  const FormRecord now = formFromWidgets();
  return now.title != savedForm.title || now.pointGroup != savedForm.pointGroup ||
         now.lattice != savedForm.lattice || now.kind != savedForm.kind ||
         now.values != savedForm.values;
}

// Marks every value that keeps the record from running and names the first in the status bar.
void dravolimetry_GUI::showProblems() {
  const std::vector<FieldProblem> problems = model->problems();
  const auto problemAt = [&](int position) {
    QStringList messages;
    for (const FieldProblem &p : problems)
      if (p.position == position)
        messages.append(p.message);
    return messages.join(QStringLiteral("; "));
  };
  mark(ui->pointGroupCBox, problemAt(1));
  mark(ui->laticeTypeCBox, problemAt(2));
  mark(ui->reflexioTwinRBtn, problemAt(3));
  mark(ui->rotatioTwinRBtn, problemAt(3));
  const std::array<QLineEdit *, 16> fields = fieldEdits();
  for (int k = 0; k < kTypedValues; ++k)
    mark(fields[k], problemAt(kFirstTypedPosition + k));
  if (runner && runner->isRunning())
    return;  // the status bar shows the run
  if (problems.empty()) {
    // Only the form's own message goes: a check that ends after a run must not wipe the words
    // on how the run ended.
    if (statusBar()->currentMessage() == problemsMessage)
      statusBar()->clearMessage();
    problemsMessage.clear();
    return;
  }
  QString text = QStringLiteral("Cannot run yet: ") + problems.front().message;
  if (problems.size() > 1)
    text += QStringLiteral(" (and %1 more)").arg(problems.size() - 1);
  problemsMessage = text;
  statusBar()->showMessage(text);
}

void dravolimetry_GUI::reportForeignInput() {
  const std::optional<ForeignInput> &foreign = model->foreign();
  if (!foreign)
    return;
  const QString name = QDir::toNativeSeparators(foreign->path);
  logLine(QStringLiteral("%1 holds input the form cannot show:").arg(name));
  for (const QString &line : foreign->description)
    logLine(QStringLiteral("    ") + line);
  logLine(QStringLiteral("It is kept as it is: Run asks whether to run it as it is or to "
                         "replace it with the form's record."));
  statusBar()->showMessage(QStringLiteral("%1 holds input the form cannot show (%2); it is kept "
                                          "until you decide at Run.")
                               .arg(name, foreign->description.mid(1).join(QStringLiteral("; "))));
}

// A foreign input file is never overwritten without consent. True: go on with the run, with
// INPUT.IN prepared (the foreign text or the form's record).
bool dravolimetry_GUI::confirmRunInput() {
  QString error;
  if (const std::optional<ForeignInput> &foreign = model->foreign()) {
    const QString question =
        QStringLiteral("%1 holds input the form cannot show:\n\n%2\n\nRun it as it is, or "
                       "replace it with the record on the form?")
            .arg(QDir::toNativeSeparators(foreign->path), foreign->description.join(QLatin1Char('\n')));
    const int answer = ask(question, {QStringLiteral("Run it as it is"),
                                      QStringLiteral("Replace it with the form's record"),
                                      QStringLiteral("Cancel")});
    if (answer == 0) {
      if (!model->writeForeignToWork(&error)) {
        tell(QStringLiteral("Run refused: %1 cannot be written (%2).")
                                     .arg(QDir::toNativeSeparators(inputPath), error));
        return false;
      }
      return true;
    }
    if (answer != 1)
      return false;
  }
  model->checkNow();
  const std::vector<FieldProblem> problems = model->problems();
  if (!problems.empty()) {
    showProblems();
    problemsMessage = QStringLiteral("Run refused: ") + problems.front().message;
    tell(problemsMessage);
    ui->tabWidget->setCurrentIndex(0);
    return false;
  }
  if (!model->saveForm(inputPath, false, &error)) {
    tell(QStringLiteral("Run refused: %1 cannot be written (%2).")
                                 .arg(QDir::toNativeSeparators(inputPath), error));
    return false;
  }
  if (model->foreign() && model->foreign()->path == inputPath)
    model->dropForeign();
  return true;
}

bool dravolimetry_GUI::openInputFile(const QString &path) {
  const InputModel::Load load = model->loadFile(path, true);
  if (load == InputModel::Load::Unreadable) {
    tell(QStringLiteral("%1 cannot be read.").arg(QDir::toNativeSeparators(path)));
    return false;
  }
  if (load == InputModel::Load::Foreign) {
    reportForeignInput();
  } else {
    statusBar()->showMessage(QStringLiteral("Opened %1.").arg(QDir::toNativeSeparators(path)), 5000);
  }
  rememberRecent(path);
  ui->tabWidget->setCurrentIndex(0);
  return true;
}

bool dravolimetry_GUI::saveInput() {
  const QString target = model->sourcePath();
  if (target.isEmpty()) {
    const QString path = chooseFile(true, QStringLiteral("Save input as"),
                                    QStringLiteral("Input files (*.IN *.in);;All files (*)"));
    return !path.isEmpty() && saveInputAs(path);
  }
  if (model->foreign() && model->foreign()->path == target) {
    const int answer = ask(QStringLiteral("%1 holds input the form cannot show:\n\n%2\n\nReplace "
                                          "it with the record on the form?")
                               .arg(QDir::toNativeSeparators(target),
                                    model->foreign()->description.join(QLatin1Char('\n'))),
                           {QStringLiteral("Replace it"), QStringLiteral("Cancel")});
    if (answer != 0)
      return false;
  }
  return saveInputAs(target);
}

bool dravolimetry_GUI::saveInputAs(const QString &chosen) {
  const QString path = withSuffix(chosen, QStringLiteral("IN"));
  QString error;
  const std::vector<FieldProblem> problems = model->problems();
  if (!problems.empty()) {
    tell(QStringLiteral("Not saved: ") + problems.front().message);
    return false;
  }
  if (!model->saveForm(path, true, &error)) {
    tell(QStringLiteral("%1 cannot be written (%2).")
                                 .arg(QDir::toNativeSeparators(path), error));
    return false;
  }
  statusBar()->showMessage(QStringLiteral("Saved %1.").arg(QDir::toNativeSeparators(path)), 5000);
  savedForm = formFromWidgets();
  rememberRecent(path);
  return true;
}

bool dravolimetry_GUI::openExample(const QString &examplePath) {
  const QString name = QFileInfo(examplePath).dir().dirName();
  if (formEdited() &&
      ask(QStringLiteral("The form has changes that are not saved. Replace them with the example "
                         "%1?")
              .arg(name),
          {QStringLiteral("Replace them"), QStringLiteral("Keep my changes")}) != 0)
    return false;
  QFile file(examplePath);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text) ||
      !model->loadText(QString::fromLocal8Bit(file.readAll()))) {
    tell(QStringLiteral("The example %1 cannot be read.")
                                 .arg(QDir::toNativeSeparators(examplePath)));
    return false;
  }
  statusBar()->showMessage(QStringLiteral("Example %1 is on the form; Run writes it to INPUT.IN.")
                               .arg(QFileInfo(examplePath).dir().dirName()));
  ui->tabWidget->setCurrentIndex(0);
  return true;
}

bool dravolimetry_GUI::importCif(const QString &cifPath) {
  const int timeoutMs = 30000;
  CifImport read = ::importCif(enginePath, cifPath, QString(), timeoutMs);
  if (!read.ok && !read.blocks.isEmpty()) {
    // Several structures: the user picks one.
    const int chosen = ask(QStringLiteral("%1 holds several structures. Which data block should be "
                                          "imported?")
                               .arg(QFileInfo(cifPath).fileName()),
                           read.blocks + QStringList{QStringLiteral("Cancel")});
    if (chosen < 0 || chosen >= read.blocks.size())
      return false;
    read = ::importCif(enginePath, cifPath, read.blocks.at(chosen), timeoutMs);
  }
  for (const QString &note : read.notes)
    logLine(QStringLiteral("%1: %2").arg(QFileInfo(cifPath).fileName(), note));
  if (!read.ok || !model->takeCrystalFrom(read.inputText)) {
    const QString why = read.ok ? QStringLiteral("its record could not be read") : read.failure;
    tell(QStringLiteral("%1 was not imported: %2.")
                                 .arg(QFileInfo(cifPath).fileName(), why));
    return false;
  }
  const QString what = read.spaceGroup.isEmpty()
                           ? QStringLiteral("cell, point group and lattice type")
                           : QStringLiteral("space group: %1").arg(read.spaceGroup);
  tell(
      QStringLiteral("Imported %1: %2.").arg(QFileInfo(cifPath).fileName(), what));
  ui->tabWidget->setCurrentIndex(0);
  return true;
}
