// The input of a run: the form's values with their validation (the front end's own reading of
// each field, then the engine's record checks through `dravolimetry --check`), and the input
// files: the INPUT.IN of the working directory, files opened and saved by the user, and a file
// the form cannot show, kept as it is until the user decides.
#ifndef DRAVO_FRONTEND_MODEL_INPUT_MODEL_H
#define DRAVO_FRONTEND_MODEL_INPUT_MODEL_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <vector>

#include "model/input_text.h"
#include "process/engine_tools.h"

// An input file whose content the form cannot show (several records, say).
struct ForeignInput {
  QString path;
  QByteArray bytes;
  QStringList description;  // what it holds, one line per record
};

class InputModel : public QObject {
  Q_OBJECT

public:
  InputModel(const QString &workDir, const QString &enginePath, QObject *parent = nullptr);

  // The engine's input file in the working directory.
  QString workInputPath() const { return workInputPath_; }
  // The file the form was loaded from or last saved to; empty after an example or a CIF import.
  QString sourcePath() const { return sourcePath_; }

  const FormRecord &form() const { return form_; }
  // A change made on the form: validated again, checked by the engine after a short pause.
  void setForm(const FormRecord &form);

  // First start: the chrysoberyl example when the working directory has no input file yet; then
  // the input file into the form.
  void startUp();

  enum class Load { IntoForm, Foreign, Unreadable };
  // Reads an input file. A file the form can show replaces the form; any other is kept as
  // foreign input (its title still goes to the form when it has exactly two lines).
  // asSource: the file becomes the one Save writes to.
  Load loadFile(const QString &path, bool asSource);
  // Puts an INPUT.IN text into the form (an example or a converted CIF), fields as given.
  bool loadText(const QString &text);
  // Title, list positions and cell from an INPUT.IN text; the other fields are kept.
  bool takeCrystalFrom(const QString &text);

  const std::optional<ForeignInput> &foreign() const { return foreign_; }
  void dropForeign() { foreign_.reset(); }

  // Writes the form as INPUT.IN text to path (the form must be valid). On success the file
  // becomes the source when asSource.
  bool saveForm(const QString &path, bool asSource, QString *error);
  // The foreign file, unchanged, as the working directory's INPUT.IN.
  bool writeForeignToWork(QString *error);

  // Every value that keeps the record from running: the front end's reading of the fields, then
  // the engine's verdict when it is for the current form. Position 0: the record as a whole.
  std::vector<FieldProblem> problems() const;
  const CheckVerdict &verdict() const { return verdict_; }
  bool verdictIsCurrent() const;
  // Runs the engine's check on the form now (when every field reads), waiting for it.
  void checkNow();

  static constexpr int kCheckPauseMs = 250;   // after the last change on the form
  static constexpr int kCheckTimeoutMs = 5000;

signals:
  // The form's values were replaced by the model (a file, an example, a CIF): redraw them.
  void formReplaced();
  void problemsChanged();

private:
  void replaceForm(const FormRecord &form);

  QString workInputPath_;
  QString enginePath_;
  QString sourcePath_;
  FormRecord form_;
  std::optional<ForeignInput> foreign_;
  CheckVerdict verdict_;
  QString checkedText_;  // the input text the verdict is for
  QTimer checkTimer_;
};

#endif
