// The input files of the window: the one the form cannot show, Open, Save, Save As, the
// examples (asking before they replace changes), a CIF import; the form's problems in the status
// bar.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

#include "dravolimetry_GUI.h"
#include "panels/form_panel.h"
#include "ui_dravolimetry_GUI.h"



// Marks every value that keeps the record from running and names the first in the status bar.
void dravolimetry_GUI::showProblems() {
  const std::vector<FieldProblem> problems = model->problems();
  form->mark(problems);
  // The fields are marked before this test, so the marks follow the form during a run; the message
  // alone is held back.
  if (runner && runner->isRunning())
    return;  // the status bar shows the run
  if (problems.empty()) {
    // Only the form's own message goes: a check that ends after a run must not wipe the words
    // on how the run ended.
    if (statusBar()->currentMessage() == problemsMessage)
      statusBar()->clearMessage();
    // Forgotten together with the message, so a later text in the status bar is not taken for this
    // one.
    problemsMessage.clear();
    return;
  }
  QString text = QStringLiteral("Cannot run yet: ") + problems.front().message;
  // With three problems the text names the first and ends in "(and 2 more)".
  if (problems.size() > 1)
    text += QStringLiteral(" (and %1 more)").arg(problems.size() - 1);
  // Kept so that a later call that finds no problem can recognise its own message by comparing the
  // text.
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
  // The first line of the description is the title, so mid(1) leaves it out here: a file of two
  // records shows "record 1: ...; record 2: ..." in the brackets. The log above gets the full
  // list.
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
    // The foreign text is to run, so the form's problems are not looked at on this path; a form
    // with empty fields does not stop it.
    if (answer == 0) {
      if (!model->writeForeignToWork(&error)) {
        tell(QStringLiteral("Run refused: %1 cannot be written (%2).")
                                     .arg(QDir::toNativeSeparators(inputPath), error));
        return false;
      }
      return true;
    }
    // Any answer but the second button ends the run here, before a file is written.
    if (answer != 1)
      return false;
  }
  // The model's own check waits for a pause in the typing. Running it now makes problems() judge
  // the values as they stand; without it, a change made just before Run would be tested by its
  // field readings alone, since a verdict for older text is ignored.
  model->checkNow();
  const std::vector<FieldProblem> problems = model->problems();
  if (!problems.empty()) {
    showProblems();
    // Set after showProblems(), which writes its own "Cannot run yet" text to the same member. In
    // the other order the refusal would be overwritten.
    problemsMessage = QStringLiteral("Run refused: ") + problems.front().message;
    tell(problemsMessage);
    ui->tabWidget->setCurrentIndex(0);
    return false;
  }
  // With asSource false the record goes to the run's input file while sourcePath() stays as it
  // was, so a later Save still writes to the file the user opened.
  if (!model->saveForm(inputPath, false, &error)) {
    tell(QStringLiteral("Run refused: %1 cannot be written (%2).")
                                 .arg(QDir::toNativeSeparators(inputPath), error));
    return false;
  }
  // saveForm() drops foreign input only when asSource is true, so it is dropped here once its file
  // has been replaced. Foreign input from another path stays, because that file was not touched.
  if (model->foreign() && model->foreign()->path == inputPath)
    model->dropForeign();
  return true;
}

// True also for a foreign file: it becomes the source and enters the recent files although the
// form cannot show it. On an unreadable file the form, the source and the recent files stay as
// they were.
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

// Saves to the source file. After an example or a CIF import there is none, so this turns into
// Save As, and an empty path from the file dialog counts as not saved.
bool dravolimetry_GUI::saveInput() {
  const QString target = model->sourcePath();
  if (target.isEmpty()) {
    const QString path = chooseFile(true, QStringLiteral("Save input as"),
                                    QStringLiteral("Input files (*.IN *.in);;All files (*)"));
    return !path.isEmpty() && saveInputAs(path);
  }
  // Opening a foreign file makes it the source too, so a plain Save would replace content that the
  // form never showed. Hence the question.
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

// Both ways of saving end here. An engine error counts when its verdict is already there for the
// present values; this method does not start a check of its own.
bool dravolimetry_GUI::saveInputAs(const QString &chosen) {
  const QString path = withSuffix(chosen, QStringLiteral("IN"));
  QString error;
  const std::vector<FieldProblem> problems = model->problems();
  if (!problems.empty()) {
    tell(QStringLiteral("Not saved: ") + problems.front().message);
    return false;
  }
  // With asSource true the path becomes the target of the next Save, and foreign input held for
  // the same path is dropped by the model.
  if (!model->saveForm(path, true, &error)) {
    tell(QStringLiteral("%1 cannot be written (%2).")
                                 .arg(QDir::toNativeSeparators(path), error));
    return false;
  }
  statusBar()->showMessage(QStringLiteral("Saved %1.").arg(QDir::toNativeSeparators(path)), 5000);
  form->markSaved();
  rememberRecent(path);
  return true;
}

bool dravolimetry_GUI::openExample(const QString &examplePath) {
  // Examples are named by their folder: a path ending in quartz/INPUT.IN gives "quartz".
  const QString name = QFileInfo(examplePath).dir().dirName();
  // The question comes up only when edited() is true; any answer but the first leaves the form
  // alone.
  if (form->edited() &&
      ask(QStringLiteral("The form has changes that are not saved. Replace them with the example "
                         "%1?")
              .arg(name),
          {QStringLiteral("Replace them"), QStringLiteral("Keep my changes")}) != 0)
    return false;
  // loadText() changes nothing unless the text fits the form, so a failure here leaves the present
  // values in place. On success it clears the source path, so Save asks for a name and does not
  // write over the example.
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
  // The leading :: picks the free function; without it the name would find this method. The first
  // call names no data block, and a file with several answers with their list.
  CifImport read = ::importCif(enginePath, cifPath, QString(), timeoutMs);
  if (!read.ok && !read.blocks.isEmpty()) {
    // Several structures: the user picks one.
    const int chosen = ask(QStringLiteral("%1 holds several structures. Which data block should be "
                                          "imported?")
                               .arg(QFileInfo(cifPath).fileName()),
                           read.blocks + QStringList{QStringLiteral("Cancel")});
    // Cancel is appended after the blocks, so its index equals the number of blocks: with three
    // blocks, 0 to 2 choose one and 3 is Cancel.
    if (chosen < 0 || chosen >= read.blocks.size())
      return false;
    read = ::importCif(enginePath, cifPath, read.blocks.at(chosen), timeoutMs);
  }
  // Logged before the result is tested, so the notes also appear for an import that fails. After a
  // choice of block they are those of the second reading.
  for (const QString &note : read.notes)
    logLine(QStringLiteral("%1: %2").arg(QFileInfo(cifPath).fileName(), note));
  // takeCrystalFrom() runs only after a good reading and leaves the form alone when it returns
  // false.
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
