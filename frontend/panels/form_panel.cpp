// The form: validators and help, the lists by code, the widgets filled from the input model and
// read back into it, a refused key said beside its field, and the marking of values that keep
// the record from running.
#include "panels/form_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QToolTip>

#include <iterator>

#include "model/input_model.h"
#include "model/record_fields.h"
#include "ui_dravolimetry_GUI.h"

namespace {

const char kHelpProperty[] = "helpText";
const char kInvalidProperty[] = "invalid";

void setHelp(QWidget *widget, const QString &text) {
  // The plain help is stored beside the tooltip because markWidget() rewrites the tooltip and
  // needs the original to build on or return to.
  widget->setProperty(kHelpProperty, text);
  widget->setToolTip(text);
}

void markWidget(QWidget *widget, const QString &problem) {
  const bool invalid = !problem.isEmpty();
  widget->setProperty(kInvalidProperty, invalid);
  const QString help = widget->property(kHelpProperty).toString();
  // Built anew from the stored help each time, so repeated marking does not pile up old problems
  // in the tooltip.
  widget->setToolTip(invalid ? help + QStringLiteral("\n\nTo mend: ") + problem : help);
  // The class name serves as the style selector: a line edit gets "QLineEdit { background-color:
  // #ffd0d0; }". An empty style sheet takes the colour away again.
  const QString type = QString::fromLatin1(widget->metaObject()->className());
  widget->setStyleSheet(invalid ? type + QStringLiteral(" { background-color: #ffd0d0; }")
                                : QString());
}

// The crystal systems of the point-group list, by the number of their first group.
struct SystemStart {
  int first;
  const char *name;
};
// Must stay in ascending order of first group, since groupEntries() walks it once with a single
// index. Trigonal, for example, covers the codes 25 to 40, up to the start of Hexagonal.
constexpr SystemStart kSystems[] = {{1, "Triclinic"},  {3, "Monoclinic"}, {12, "Orthorhombic"},
                                    {17, "Tetragonal"}, {25, "Trigonal"},  {41, "Hexagonal"},
                                    {49, "Cubic"}};

// The list's entries under headings that cannot be chosen; each entry carries its code.
void groupEntries(QComboBox *list, const QStringList &symbols, bool withSystems) {
  // The combo box is the parent and so owns the new model.
  auto *model = new QStandardItemModel(list);
  std::size_t system = 0;
  // An entry's index in symbols is its record code, so the order of the list in the form file
  // matters. Index 0, the blank entry, is skipped.
  for (int code = 1; code < symbols.size(); ++code) {
    // At code 3 the Monoclinic heading goes in before the entry, and the index moves on to wait
    // for 12. The size test ends the search after Cubic.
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
    // Headings shift the rows, so a row number is no code: with the headings Triclinic and
    // Monoclinic above it, group 3 sits in row 4. The code therefore travels with the entry.
    entry->setData(code, Qt::UserRole);
    model->appendRow(entry);
  }
  list->setModel(model);
  // Setting a model can make its first selectable row current; -1 undoes that, so no group is
  // chosen on the user's behalf and the placeholder shows.
  list->setCurrentIndex(-1);
}

}  // namespace

FormPanel::FormPanel(Ui::dravolimetry_GUI *ui, InputModel *model, QObject *parent)
    : QObject(parent), ui_(ui), model_(model) {
  // connectForm() comes last: filling the lists changes their current index, which would otherwise
  // send a half-built form to the model.
  setUpValidators();
  setUpLists();
  setUpToolTips();
  connectForm();
}

// Point groups and lattice types by code, the codes of the record (IGROUP, LATT), the blank
// entries of the first version gone: no entry chosen is said by the placeholder.
void FormPanel::setUpLists() {
  // The texts are copied out first, because groupEntries() replaces the model they come from.
  QStringList groups, lattices;
  for (int k = 0; k < ui_->pointGroupCBox->count(); ++k)
    groups.append(ui_->pointGroupCBox->itemText(k));
  for (int k = 0; k < ui_->laticeTypeCBox->count(); ++k)
    lattices.append(ui_->laticeTypeCBox->itemText(k));
  groupEntries(ui_->pointGroupCBox, groups, true);
  groupEntries(ui_->laticeTypeCBox, lattices, false);
  ui_->pointGroupCBox->setPlaceholderText(QStringLiteral("choose a point group"));
  ui_->laticeTypeCBox->setPlaceholderText(QStringLiteral("choose"));
  ui_->pointGroupCBox->setMaxVisibleItems(20);
}

int FormPanel::codeOf(const QComboBox *list) {
  // No current entry, or one without a code such as a heading, reads as -1.
  const QVariant code = list->currentData(Qt::UserRole);
  return code.isValid() ? code.toInt() : -1;
}

void FormPanel::selectCode(QComboBox *list, int code) {
  // 0 and -1 both clear the choice, and findData() gives -1 for a code the list lacks, so an
  // unknown code also ends as no choice.
  list->setCurrentIndex(code > 0 ? list->findData(code, Qt::UserRole) : -1);
}

// Items 4 to 19 of the record, in record order: cell, index ranges, NMAX, obliquities, tolerance.
std::array<QLineEdit *, 16> FormPanel::fieldEdits() const {
  // The order is the contract with recordFields() and FormRecord::values: index k is record
  // position k + 4, so nMaxLineEdit at index 12 is position 16. Swapping two entries would put
  // values into the wrong places of the record without any error.
  return {ui_->aLineEdit,     ui_->bLineEdit,     ui_->cLineEdit,       ui_->alphaLineEdit,
          ui_->betaLineEdit,  ui_->gammaLineEdit, ui_->huMinLineEdit,   ui_->huMaxLineEdit,
          ui_->kvMinLineEdit, ui_->kvMaxLineEdit, ui_->lwMinLineEdit,   ui_->lwMaxLineEdit,
          ui_->nMaxLineEdit,  ui_->omegaLLLineEdit, ui_->omegaULLineEdit, ui_->toleranceLineEdit};
}

void FormPanel::setUpValidators() {
  // The validators restrict typing to what a value may be: whole numbers for the indices and
  // n max, decimals with a point or a comma for the reals. Text from a file is read by the model,
  // which names what it cannot use.
  const QRegularExpression real(QStringLiteral("^[-+]?\\d*[.,]?\\d+$"));
  const QRegularExpression integer(QStringLiteral("^[-+]?\\d+$"));
  // The first digit must not be zero: "10" passes, "0" and "05" do not.
  const QRegularExpression positive(QStringLiteral("^[1-9]+[0-9]*$"));
  const std::array<QLineEdit *, 16> fields = fieldEdits();
  for (int k = 0; k < kTypedValues; ++k) {
    QLineEdit *field = fields[k];
    // Tested by widget before the kind is looked at, so n max gets the stricter pattern. Each
    // validator has its field as parent and is deleted with it.
    if (field == ui_->nMaxLineEdit)
      field->setValidator(new QRegularExpressionValidator(positive, field));
    else if (recordFields()[k].kind == ValueKind::Integer)
      field->setValidator(new QRegularExpressionValidator(integer, field));
    else
      field->setValidator(new QRegularExpressionValidator(real, field));
  }
}

// The texts go through setHelp(), not setToolTip(): the next mark() rebuilds the tooltips of the
// record's widgets from the stored help, and a text set directly would be lost.
void FormPanel::setUpToolTips() {
  setHelp(ui_->titleLineEdit, QStringLiteral("A title for the run; the engine keeps its first 80 "
                                            "characters."));
  setHelp(ui_->pointGroupCBox,
          QStringLiteral("Point group of the crystal, in its setting: monoclinic groups name "
                         "the unique axis (121 = b, 112 = c, 211 = a); mm2, m2m and 2mm name the "
                         "two-fold axis; trigonal groups are given in hexagonal or rhombohedral "
                         "axes (321, 312, 3m1, 31m: hexagonal axes).\nLattice types each family "
                         "accepts: triclinic every type; monoclinic and orthorhombic every type "
                         "but R; tetragonal P, I, F, C; trigonal in hexagonal axes: 3 and -3 P "
                         "or R, 32, 3m and -3m (H) R, the others P; in rhombohedral axes R "
                         "(obverse or reverse); hexagonal P; cubic P, I, F."));
  setHelp(ui_->laticeTypeCBox,
          QStringLiteral("Bravais lattice type of the cell: P, I, F, A, B, C, or R in "
                         "hexagonal axes (obverse or reverse setting). It must suit the point "
                         "group (see its help)."));
  setHelp(ui_->reflexioTwinRBtn, QStringLiteral("Examine planes (hkl) as twin planes; the "
                                               "candidates are directions."));
  setHelp(ui_->rotatioTwinRBtn, QStringLiteral("Examine directions [uvw] as twin axes; the "
                                              "candidates are planes."));
  const QString cell = QStringLiteral("Cell length in ångström (a decimal point or comma).");
  const QString angle = QStringLiteral("Cell angle in degrees (a decimal point or comma).");
  for (QLineEdit *field : {ui_->aLineEdit, ui_->bLineEdit, ui_->cLineEdit})
    setHelp(field, cell);
  for (QLineEdit *field : {ui_->alphaLineEdit, ui_->betaLineEdit, ui_->gammaLineEdit})
    setHelp(field, angle);
  const QString range = QStringLiteral(
      "Whole number: a bound of the range of indices h k l (planes) or u v w (directions) to "
      "examine. Equal bounds examine one value.");
  for (QLineEdit *field : {ui_->huMinLineEdit, ui_->huMaxLineEdit, ui_->kvMinLineEdit,
                           ui_->kvMaxLineEdit, ui_->lwMinLineEdit, ui_->lwMaxLineEdit})
    setHelp(field, range);
  setHelp(ui_->nMaxLineEdit, QStringLiteral("n max: the largest twin index explored (a whole "
                                           "number from 1). The regions grow from n = 4, or "
                                           "n max when smaller, up to n max."));
  setHelp(ui_->omegaLLLineEdit, QStringLiteral("ωLL: lower limit of the obliquity, in degrees. "
                                              "Pairs with a smaller obliquity are left out."));
  setHelp(ui_->omegaULLineEdit, QStringLiteral("ωUL: upper limit of the obliquity, in degrees "
                                              "(often 5 or 6)."));
  setHelp(ui_->toleranceLineEdit,
          QStringLiteral("Tolerance on pseudo-symmetry, in ångström: how far the twin "
                         "lattice's cell lengths may differ and still count as equal when its "
                         "metric symmetry is judged."));
  setHelp(ui_->runBtn, QStringLiteral("Runs the engine on the form (Ctrl+R); while it runs, "
                                     "stops it (Escape)."));
}

void FormPanel::connectForm() {
  // Any change sends the whole form to the model. The guard matters while showForm() fills the
  // widgets: each setText() fires textChanged, and without it a half-filled form would overwrite
  // the record that showForm() is still reading.
  const auto changed = [this]() {
    if (!showing_)
      model_->setForm(form());
  };
  connect(ui_->titleLineEdit, &QLineEdit::textChanged, this, changed);
  const std::array<QLineEdit *, 16> fields = fieldEdits();
  for (int k = 0; k < kTypedValues; ++k) {
    connect(fields[k], &QLineEdit::textChanged, this, changed);
    // A key the field does not take is said beside it, not swallowed without a word.
    connect(fields[k], &QLineEdit::inputRejected, this, [this, k, fields]() {
      // k and the array of pointers are captured by value, because both are gone by the time a key
      // is refused.
      QLineEdit *field = fields[k];
      const QString takes =
          field == ui_->nMaxLineEdit ? QStringLiteral("a whole number from 1")
          : recordFields()[k].kind == ValueKind::Integer
              ? QStringLiteral("a whole number (digits, a sign)")
              : QStringLiteral("a number (digits, a sign, a decimal point or comma)");
      // Shown at the field's upper right corner for four seconds.
      QToolTip::showText(field->mapToGlobal(QPoint(field->width(), 0)),
                         QStringLiteral("%1 takes %2: that key was not taken.")
                             .arg(QString::fromUtf8(recordFields()[k].label), takes),
                         field, QRect(), 4000);
    });
  }
  connect(ui_->pointGroupCBox, qOverload<int>(&QComboBox::currentIndexChanged), this, changed);
  connect(ui_->laticeTypeCBox, qOverload<int>(&QComboBox::currentIndexChanged), this, changed);
  // Switching from one button to the other toggles both, so the form is sent twice; the model's
  // timer merges the two into one engine check.
  connect(ui_->reflexioTwinRBtn, &QRadioButton::toggled, this, changed);
  connect(ui_->rotatioTwinRBtn, &QRadioButton::toggled, this, changed);
  connect(model_, &InputModel::formReplaced, this, &FormPanel::showForm);
}

FormRecord FormPanel::form() const {
  FormRecord shown;
  shown.title = ui_->titleLineEdit->text();
  shown.pointGroup = codeOf(ui_->pointGroupCBox);
  shown.lattice = codeOf(ui_->laticeTypeCBox);
  // With neither button checked the kind is Unset, which formProblems() reports at position 3.
  shown.kind = ui_->rotatioTwinRBtn->isChecked()    ? TwinKind::Rotation
               : ui_->reflexioTwinRBtn->isChecked() ? TwinKind::Reflexion
                                                    : TwinKind::Unset;
  const std::array<QLineEdit *, 16> fields = fieldEdits();
  for (int k = 0; k < kTypedValues; ++k)
    shown.values[k] = fields[k]->text();
  return shown;
}

void FormPanel::showForm() {
  showing_ = true;
  // A reference into the model, not a copy. It holds the given values to the end only because
  // showing_ keeps the change handlers from calling setForm().
  const FormRecord &given = model_->form();
  ui_->titleLineEdit->setText(given.title);
  selectCode(ui_->pointGroupCBox, given.pointGroup);
  selectCode(ui_->laticeTypeCBox, given.lattice);
  if (given.kind == TwinKind::Unset) {
    // Neither button checked, as the form is built.
    ui_->reflexioTwinRBtn->setAutoExclusive(false);
    // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
    // lifted from both buttons before they are cleared.
    ui_->rotatioTwinRBtn->setAutoExclusive(false);
    ui_->reflexioTwinRBtn->setChecked(false);
    ui_->rotatioTwinRBtn->setChecked(false);
    // Put back at once; otherwise the user could check both kinds of twin together.
    ui_->reflexioTwinRBtn->setAutoExclusive(true);
    ui_->rotatioTwinRBtn->setAutoExclusive(true);
  } else {
    (given.kind == TwinKind::Rotation ? ui_->rotatioTwinRBtn : ui_->reflexioTwinRBtn)
        ->setChecked(true);
  }
  const std::array<QLineEdit *, 16> fields = fieldEdits();
  for (int k = 0; k < kTypedValues; ++k)
    fields[k]->setText(given.values[k]);
  showing_ = false;
  // Read back from the widgets, not copied from the model, because the two can differ: a point
  // group of 0 shows as no choice and reads back as -1. A copy would make edited() true right
  // after loading.
  saved_ = form();
}

bool FormPanel::edited() const {
  // Compares contents with the last baseline, so a change that is typed and then undone does not
  // count as an edit. Values are compared as text: "90." and "90" differ.
  const FormRecord now = form();
  return now.title != saved_.title || now.pointGroup != saved_.pointGroup ||
         now.lattice != saved_.lattice || now.kind != saved_.kind ||
         now.values != saved_.values;
}

// Marks every value that keeps the record from running, with the way to mend it in its tooltip.
void FormPanel::mark(const std::vector<FieldProblem> &problems) {
  const auto problemAt = [&](int position) {
    QStringList messages;
    for (const FieldProblem &p : problems)
      if (p.position == position)
        messages.append(p.message);
    // Several problems at one position are joined by "; ". With none the result is empty, which
    // makes markWidget() clear an earlier mark.
    return messages.join(QStringLiteral("; "));
  };
  markWidget(ui_->pointGroupCBox, problemAt(1));
  markWidget(ui_->laticeTypeCBox, problemAt(2));
  // The kind of twin is one value shown by two buttons, so both carry its mark.
  markWidget(ui_->reflexioTwinRBtn, problemAt(3));
  markWidget(ui_->rotatioTwinRBtn, problemAt(3));
  const std::array<QLineEdit *, 16> fields = fieldEdits();
  // Index 0 is position 4 and index 15 is position 19. A problem at position 0 concerns the whole
  // record and has no widget to mark here.
  for (int k = 0; k < kTypedValues; ++k)
    markWidget(fields[k], problemAt(kFirstTypedPosition + k));
}
