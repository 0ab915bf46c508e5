// The menus and keys of the window: File (input files, recent files, CIF import, report and
// twin-law exports), Edit (find in the report), Examples, Run, Help; Ctrl+R, Escape, Ctrl+O,
// Ctrl+S, Ctrl+Shift+S, Ctrl+F, F1.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QMenuBar>
#include <QShortcut>

#include "dravolimetry_GUI.h"
#include "platform.h"
#include "panels/results_panel.h"
#include "ui_dravolimetry_GUI.h"

// Builds the window's menus, keeps the list of recent input files and decides which result actions
// are enabled. Menu entries ask chooseFile for a path and pass it on to the window's methods; a
// cancelled dialog yields an empty path, which each caller checks before acting. The recent list
// lives in QSettings, written by rememberRecent and read back whenever its menu opens. setUpMenus
// stores the export and report actions in members, and updateResultActions sets their state from
// the results at hand, so it has to be called again when these change.
QString dravolimetry_GUI::chooseFile(bool save, const QString &caption, const QString &filter) {
  return save ? QFileDialog::getSaveFileName(this, caption, appDirPath, filter)
              : QFileDialog::getOpenFileName(this, caption, appDirPath, filter);
}

// Creates the menus in the order they appear in the bar. It needs ui to be set up, and fills the
// members recentMenu, saveReportAction, exportCsvAction and exportCifAction that other methods
// use.
void dravolimetry_GUI::setUpMenus() {
  const QString inputFilter = QStringLiteral("Input files (*.IN *.in);;All files (*)");
  QMenu *file = ui->menuBar->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("fileMenu"));
  // The lambda outlives this method, so [=] copies inputFilter; a reference to the local would
  // dangle by the time the entry is chosen.
  QAction *open = file->addAction(QStringLiteral("&Open input file..."), this, [=]() {
    const QString path = chooseFile(false, QStringLiteral("Open input file"), inputFilter);
    if (!path.isEmpty())
      openInputFile(path);
  });
  open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  QAction *save = file->addAction(QStringLiteral("&Save input"), this, [this]() { saveInput(); });
  save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  QAction *saveAs = file->addAction(QStringLiteral("Save input &as..."), this, [=]() {
    const QString path = chooseFile(true, QStringLiteral("Save input as"), inputFilter);
    if (!path.isEmpty())
      saveInputAs(path);
  });
  saveAs->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  file->addSeparator();
  file->addAction(QStringLiteral("Import &CIF..."), this, [this]() {
    const QString path = chooseFile(false, QStringLiteral("Import CIF"),
                                    QStringLiteral("CIF files (*.cif *.CIF);;All files (*)"));
    if (!path.isEmpty())
      importCif(path);
  });
  file->addSeparator();
  recentMenu = file->addMenu(QStringLiteral("Open &recent"));
  recentMenu->setObjectName(QStringLiteral("recentMenu"));
  // Refilled each time it is about to open, so files remembered since then appear without a call
  // from elsewhere.
  connect(recentMenu, &QMenu::aboutToShow, this, &dravolimetry_GUI::fillRecentMenu);
  // The first filling gives the submenu content before it has ever been opened.
  fillRecentMenu();
  file->addSeparator();
  // Kept in a member, unlike open or save, because its enabled state follows the results.
  saveReportAction = file->addAction(QStringLiteral("Save &report as..."), this, [this]() {
    const QString path = chooseFile(true, QStringLiteral("Save report as"),
                                    QStringLiteral("Reports (*.OUT *.out *.txt);;All files (*)"));
    if (!path.isEmpty())
      saveReportAs(path);
  });
  saveReportAction->setObjectName(QStringLiteral("saveReportAction"));
  exportCsvAction = file->addAction(QStringLiteral("Export twin laws as CSV..."), this, [this]() {
    const QString path = chooseFile(true, QStringLiteral("Export twin laws as CSV"),
                                    QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (!path.isEmpty())
      exportTwinLawsCsv(path);
  });
  exportCsvAction->setObjectName(QStringLiteral("exportCsvAction"));
  exportCifAction = file->addAction(QStringLiteral("Export twin laws as CIF..."), this, [this]() {
    const QString path = chooseFile(true, QStringLiteral("Export twin laws as CIF"),
                                    QStringLiteral("CIF files (*.cif);;All files (*)"));
    if (!path.isEmpty())
      exportTwinLawsCif(path);
  });
  exportCifAction->setObjectName(QStringLiteral("exportCifAction"));
  file->addSeparator();
  QAction *quit = file->addAction(QStringLiteral("&Quit"), this, &QWidget::close);
  // The standard key differs between platforms, so Qt is asked for it instead of fixing one here.
  quit->setShortcut(QKeySequence::Quit);

  QMenu *edit = ui->menuBar->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("editMenu"));
  QAction *find =
      edit->addAction(QStringLiteral("&Find in the report..."), this, &dravolimetry_GUI::findInReport);
  find->setObjectName(QStringLiteral("findAction"));
  find->setShortcut(QKeySequence::Find);

  QMenu *examples = ui->menuBar->addMenu(QStringLiteral("&Examples"));
  examples->setObjectName(QStringLiteral("examplesMenu"));
  // The examples are looked up once, while the menu is built; a folder added later does not show
  // until this runs again.
  const QStringList inputs = exampleInputs(QCoreApplication::applicationDirPath());
  // The label is the name of the folder holding the input: one in examples/quartz appears as
  // "quartz". Each lambda copies its own path, as the loop variable is gone when the entry is
  // clicked.
  for (const QString &input : inputs)
    examples->addAction(QFileInfo(input).dir().dirName(), this,
                        [this, input]() { openExample(input); });
  // A disabled entry explains the otherwise empty menu and cannot be clicked.
  if (inputs.isEmpty())
    examples->addAction(QStringLiteral("(no examples found beside the program)"))->setEnabled(false);

  QMenu *run = ui->menuBar->addMenu(QStringLiteral("&Run"));
  run->setObjectName(QStringLiteral("runMenu"));
  QAction *start = run->addAction(QStringLiteral("&Run"), this, &dravolimetry_GUI::requestRun);
  start->setObjectName(QStringLiteral("runAction"));
  start->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
  QAction *stop = run->addAction(QStringLiteral("&Stop"), this, &dravolimetry_GUI::stopRun);
  stop->setObjectName(QStringLiteral("stopAction"));
  stop->setShortcut(QKeySequence(Qt::Key_Escape));
  // Window context lets these keys work whichever widget of the window has the focus, as long as
  // no dialog has taken over.
  for (QAction *action : {open, save, saveAs, find, start, stop})
    action->setShortcutContext(Qt::WindowShortcut);

  QMenu *help = ui->menuBar->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("helpMenu"));
  QAction *method = help->addAction(QStringLiteral("&How the search works"), this, [this]() {
    QMessageBox::information(this, QStringLiteral("How the search works"), methodText());
  });
  method->setObjectName(QStringLiteral("methodAction"));
  method->setShortcut(QKeySequence::HelpContents);
  QAction *about = help->addAction(QStringLiteral("&About dravolimetryGUI"), this, [this]() {
    QMessageBox::about(this, QStringLiteral("About dravolimetryGUI"), aboutText());
  });
  about->setObjectName(QStringLiteral("aboutAction"));
  // Has to come last, as it sets the state of actions created above; until then they are enabled
  // by default.
  updateResultActions();
}

// Adds the suffix only where the file name has none: "twins" with "csv" becomes "twins.csv", while
// "twins.txt" stays. Any text after the last dot counts, so "run.1" is also left alone. Dots in
// folder names play no part.
QString dravolimetry_GUI::withSuffix(const QString &path, const QString &suffix) {
  return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}

// Plain text, with blank lines made by \n\n. The adjacent literals join into one string, so each
// piece needs its own space at the end where a word follows.
QString dravolimetry_GUI::methodText() {
  return QStringLiteral(
      "For a crystal given by its cell, its Bravais lattice and its point group, the engine "
      "examines the lattice planes (hkl) of a range (reflexion twins) or the directions [uvw] "
      "(rotation twins) and looks for the lattice elements of the other kind perpendicular or "
      "nearly perpendicular to each.\n\n"
      "Each such plane and direction form a pair with a twin index n (how much of the crystal "
      "lattice the twin lattice keeps: one node in n) and an obliquity (the angle between the "
      "direction and the normal of the plane). Regions of growing twin index are explored up "
      "to n max, within the obliquity limits; the best pairs are kept.\n\n"
      "For each pair the twin lattice is built and analysed: its centring, its conventional "
      "cell, its metric symmetry within the tolerance (with a Niggli reduction), and the "
      "twinning type. Several pairs of one element make a hybrid twin with an effective twin "
      "index.\n\n"
      "The report is OUTPUT.OUT; the table and the plot show the pairs of OUTPUT.json.");
}

// Written in HTML, unlike methodText: the message box detects the tags and shows rich text, in
// which line breaks come from the markup and not from \n.
QString dravolimetry_GUI::aboutText() {
  return QStringLiteral(
      "<h3>dravolimetryGUI 1.01</h3>"
      "<p>The desktop front end of the engine dravolimetry, which explores the twin laws of a "
      "crystal: twin planes and axes, their twin index and obliquity, and the twin lattice "
      "they define.</p>"
      "<p>The front end writes INPUT.IN, runs the engine beside it in its working directory "
      "and shows its console, its report OUTPUT.OUT and the pairs of OUTPUT.json.</p>"
      "<p>Licence: not chosen yet; until it is, ask the authors before passing copies on.</p>");
}

namespace {

// Reading and writing share this key; changing it would leave the lists already stored on users'
// machines unread.
const char kRecentKey[] = "recentInputFiles";
constexpr int kRecentFiles = 8;

}  // namespace

// Moves the file to the front of the stored list: with A, B, C stored, opening C gives C, A, B.
void dravolimetry_GUI::rememberRecent(const QString &path) {
  QSettings settings(QStringLiteral("dravolimetry"), QStringLiteral("dravolimetryGUI"));
  QStringList recent = settings.value(QLatin1String(kRecentKey)).toStringList();
  // Made absolute so that one file reached by a relative and by a full path is a single entry, and
  // still resolves when the working directory differs.
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // Removal must precede prepending, or the new front entry would be taken out again.
  recent.removeAll(absolute);
  recent.prepend(absolute);
  // Cut after prepending, so a ninth file pushes out the oldest and not itself.
  settings.setValue(QLatin1String(kRecentKey), QStringList(recent.mid(0, kRecentFiles)));
}

QStringList dravolimetry_GUI::recentFiles() const {
  // The two names must match those in rememberRecent, as they select the settings store. With
  // nothing stored, the value converts to an empty list.
  return QSettings(QStringLiteral("dravolimetry"), QStringLiteral("dravolimetryGUI"))
      .value(QLatin1String(kRecentKey))
      .toStringList();
}

void dravolimetry_GUI::fillRecentMenu() {
  // Clearing also deletes the entries the menu owns, so repeated filling neither doubles nor piles
  // them up.
  recentMenu->clear();
  const QStringList recent = recentFiles();
  // The label shows native separators, but the lambda keeps the stored path, so opening does not
  // depend on the displayed form.
  for (const QString &path : recent)
    recentMenu->addAction(QDir::toNativeSeparators(path), this,
                          [this, path]() { openInputFile(path); });
  if (recent.isEmpty())
    recentMenu->addAction(QStringLiteral("(no input file opened yet)"))->setEnabled(false);
}

// Exports and the report copy only with the results of a run that ended normally.
void dravolimetry_GUI::updateResultActions() {
  // results is tested first, so this can run before the results panel exists; no rows are assumed
  // then.
  const bool rows = results && results->hasRows();
  ui->exportCsvBtn->setEnabled(rows);
  ui->copyMatrixBtn->setEnabled(rows);
  // The actions are null until setUpMenus has made them, whereas the two buttons above belong to
  // ui.
  if (exportCsvAction)
    exportCsvAction->setEnabled(rows);
  // Rows alone are not enough: the report must be shown and the CIF must exist in appDirPath. The
  // disk is looked at only now, so a file that appears or goes later has no effect until the next
  // call.
  if (exportCifAction)
    exportCifAction->setEnabled(
        rows && runReportShown && QFile::exists(appDirPath + QLatin1Char('/') + twinCifName()));
  // Depends on the report and not on rows, so a run that found no pairs can still have its report
  // saved. runner is consulted only once a report is shown, and a run in progress disables the
  // action.
  if (saveReportAction)
    saveReportAction->setEnabled(runReportShown && !runner->isRunning());
}
