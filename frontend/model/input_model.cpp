// The input model: form values, validation, input files.
#include "model/input_model.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

const char kDefaultInput[] =
    "Chrysoberyl\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5\n";

constexpr int kPointGroups = 53;
constexpr int kLatticeTypes = 8;

// A list position the lists do not have leaves them without a current entry.
FormRecord withListPositions(FormRecord form) {
  // The upper bound is inclusive and 0 passes as the blank entry: 53 is kept, 54 becomes -1.
  // formProblems() reports both 0 and -1 as nothing chosen.
  if (form.pointGroup < 0 || form.pointGroup > kPointGroups)
    form.pointGroup = -1;
  if (form.lattice < 0 || form.lattice > kLatticeTypes)
    form.lattice = -1;
  return form;
}

}  // namespace

InputModel::InputModel(const QString &workDir, const QString &enginePath, QObject *parent)
    : QObject(parent), workInputPath_(workDir + QStringLiteral("/INPUT.IN")),
      enginePath_(enginePath) {
  // Starting a running timer begins its pause anew, so a burst of changes leads to one engine
  // check, 250 ms after the last of them.
  checkTimer_.setSingleShot(true);
  checkTimer_.setInterval(kCheckPauseMs);
  connect(&checkTimer_, &QTimer::timeout, this, &InputModel::checkNow);
}

void InputModel::startUp() {
  QFile file(workInputPath_);
  if (!file.exists()) {
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
      file.write(kDefaultInput);
      // Closed here so that the text is on disk before loadFile() opens the same path through
      // another QFile.
      file.close();
    } else {
      qWarning("dravolimetryGUI cannot create %s", qUtf8Printable(workInputPath_));
    }
  }
  loadFile(workInputPath_, true);
}

// Problems in the fields are announced at once; the slower engine check is scheduled only when
// every field reads. A timer still running from an earlier change does no harm to a form that no
// longer reads, since checkNow() then returns early.
void InputModel::setForm(const FormRecord &form) {
  form_ = withListPositions(form);
  emit problemsChanged();
  if (formProblems(form_).empty())
    checkTimer_.start();
}

// Replaces the form from the model's side. A check pending for the old values is cancelled, and
// formReplaced goes out before problemsChanged so that the widgets hold the new values when the
// problems are announced.
void InputModel::replaceForm(const FormRecord &form) {
  checkTimer_.stop();
  form_ = withListPositions(form);
  emit formReplaced();
  emit problemsChanged();
  if (formProblems(form_).empty())
    checkTimer_.start();
}

InputModel::Load InputModel::loadFile(const QString &path, bool asSource) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return Load::Unreadable;
  // Read without text mode, so foreign input can later be written back byte for byte.
  const QByteArray bytes = file.readAll();
  const InputFileView view = readInputText(QString::fromLocal8Bit(bytes));
  // Set for foreign files as well; saveInput() relies on this to notice that Save would replace
  // one.
  if (asSource)
    sourcePath_ = path;
  if (view.fitsForm) {
    foreign_.reset();
    replaceForm(view.form);
    return Load::IntoForm;
  }
  // The verdict fetched below goes into the description only. verdict_ and checkedText_ belong to
  // the form and are left alone.
  foreign_ = ForeignInput{path, bytes, view.description};
  // What the engine makes of it, when it can say.
  const CheckVerdict verdict = checkInput(enginePath_, bytes, kCheckTimeoutMs);
  if (verdict.state == CheckVerdict::State::Valid)
    foreign_->description.append(
        QStringLiteral("the engine reads %1 record(s); each passes its checks").arg(verdict.records));
  else if (verdict.state == CheckVerdict::State::Invalid)
    foreign_->description.append(QStringLiteral("the engine reads %1 record(s); record %2 fails: "
                                                "error %3: %4")
                                     .arg(verdict.records)
                                     .arg(verdict.record)
                                     .arg(verdict.error)
                                     .arg(verdict.message));
  for (const QString &note : verdict.notes)
    foreign_->description.append(QStringLiteral("note: %1").arg(note));
  if (view.titleRead) {
    // Starts from the present form, so only the title changes. replaceForm() emits problemsChanged
    // itself, which is why the other branch has to emit it.
    FormRecord form = form_;
    form.title = view.form.title;
    replaceForm(form);
  } else {
    emit problemsChanged();
  }
  return Load::Foreign;
}

bool InputModel::loadText(const QString &text) {
  const InputFileView view = readInputText(text);
  if (!view.fitsForm)
    return false;
  foreign_.reset();
  sourcePath_.clear();
  replaceForm(view.form);
  return true;
}

bool InputModel::takeCrystalFrom(const QString &text) {
  const InputFileView view = readInputText(text);
  if (!view.fitsForm)
    return false;
  FormRecord form = form_;
  form.title = view.form.title;
  form.pointGroup = view.form.pointGroup;
  form.lattice = view.form.lattice;
  // Indices 0 to 5 are record positions 4 to 9. The kind of twin, the index ranges, n max, the
  // obliquity limits and the tolerance stay as the user set them.
  for (int k = 0; k < 6; ++k)  // a, b, c, alpha, beta, gamma
    form.values[k] = view.form.values[k];
  foreign_.reset();
  sourcePath_.clear();
  replaceForm(form);
  return true;
}

bool InputModel::saveForm(const QString &path, bool asSource, QString *error) {
  const std::optional<QString> text = inputText(form_);
  if (!text) {
    *error = QStringLiteral("the form has values that cannot be written");
    return false;
  }
  // Written whole or not at all: a failed save never leaves half a file.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
    *error = file.errorString();
    return false;
  }
  QTextStream out(&file);
  out << *text;
  // The stream buffers its text; it must reach the file before commit() puts the new file in place
  // of the old one.
  out.flush();
  if (!file.commit()) {
    *error = file.errorString();
    return false;
  }
  if (asSource) {
    sourcePath_ = path;
    if (foreign_ && foreign_->path == path)
      foreign_.reset();
  }
  return true;
}

bool InputModel::writeForeignToWork(QString *error) {
  if (!foreign_)
    return false;
  // The foreign file already is the working input, so there is nothing to write.
  if (foreign_->path == workInputPath_)
    return true;
  QSaveFile file(workInputPath_);
  if (!file.open(QIODevice::WriteOnly) || file.write(foreign_->bytes) != foreign_->bytes.size() ||
      !file.commit()) {
    *error = file.errorString();
    return false;
  }
  return true;
}

bool InputModel::verdictIsCurrent() const {
  const std::optional<QString> text = inputText(form_);
  // Texts are compared, not a changed flag: an angle changed from 90 to 91 and back to 90 makes
  // the old verdict count again without a new check.
  return text && *text == checkedText_ && verdict_.state != CheckVerdict::State::Unavailable;
}

std::vector<FieldProblem> InputModel::problems() const {
  std::vector<FieldProblem> found = formProblems(form_);
  if (!found.empty() || !verdictIsCurrent() || verdict_.state != CheckVerdict::State::Invalid)
    return found;
  QString message = QStringLiteral("error %1").arg(verdict_.error);
  if (!verdict_.message.isEmpty())
    message += QStringLiteral(": ") + verdict_.message;
  // A position outside 1 to 19 is taken as 0, the record as a whole, so positionLabel() is called
  // only with positions it covers.
  const int position = verdict_.position >= 1 && verdict_.position <= kRecordValues
                           ? verdict_.position
                           : 0;
  if (position > 0)
    message = positionLabel(position) + QStringLiteral(" — ") + message;
  found.push_back({position, message});
  return found;
}

void InputModel::checkNow() {
  checkTimer_.stop();
  const std::optional<QString> text = inputText(form_);
  if (!text)
    return;
  // The same text is not checked twice, but an Unavailable result is tried again on the next call.
  if (*text == checkedText_ && verdict_.state != CheckVerdict::State::Unavailable)
    return;
  verdict_ = checkInput(enginePath_, text->toLocal8Bit(), kCheckTimeoutMs);
  // Must be set before the signal: a listener that calls problems() gets the verdict only if this
  // text matches the form.
  checkedText_ = *text;
  emit problemsChanged();
}
