// Main window of the desktop front end: the view of the input model (the form) and of the engine
// runner (Run, progress), composed with the log, report and results panels (panels/).
#ifndef DRAVOLIMETRY_GUI_H
#define DRAVOLIMETRY_GUI_H

#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

#include "model/input_model.h"
#include "panels/log_panel.h"
#include "process/engine_runner.h"
#include "process/engine_tools.h"
#include "results/twin_laws.h"

class FormPanel;
class LogPanel;
class QAction;
class QMenu;
class QLabel;
class QLineEdit;
class QMessageBox;
class QProgressBar;
class ReportPanel;
class ResultsPanel;
class TwinLawFilter;
class TwinLawPlot;
class TwinLawTableModel;

namespace Ui {
class dravolimetry_GUI;
}

class dravolimetry_GUI : public QMainWindow {
  Q_OBJECT

public:
  // Works in the program's own directory (or the per-user data directory when that one is not
  // writable) and starts the engine that sits beside the front end.
  explicit dravolimetry_GUI(QWidget *parent = nullptr);
  // Works in workDir and starts enginePath: lets tests and the screenshot tool run the window in
  // a scratch directory. The product constructor above delegates here.
  dravolimetry_GUI(const QString &workDir, const QString &enginePath, QWidget *parent = nullptr);
  ~dravolimetry_GUI() override;

  InputModel &inputModel() { return *model; }
  EngineRunner &engineRunner() { return *runner; }
  TwinLawTableModel &twinLawModel();
  TwinLawFilter &twinLawFilter();
  TwinLawPlot &twinLawPlot();
  ResultsPanel &resultsPanel() { return *results; }
  ReportPanel &reportPanel() { return *report; }
  LogPanel &logPanel() { return *log; }

  // A question to the user with the given answers; the index of the answer, -1 for none. The
  // window asks through a message box; tests put their own answers in.
  using Asker = std::function<int(const QString &question, const QStringList &answers)>;
  void setAsker(Asker asker) { ask = std::move(asker); }

  // What the menu entries do once a file is chosen.
  void requestRun();  // Ctrl+R: Run, unless a run is going on
  void stopRun();     // Escape and the Stop button
  bool openInputFile(const QString &path);
  bool saveInput();   // Ctrl+S: to the file the form came from (else Save As)
  bool saveInputAs(const QString &path);
  bool openExample(const QString &inputPath);
  bool importCif(const QString &cifPath);
  bool saveReportAs(const QString &path);
  bool exportTwinLawsCsv(const QString &path);
  bool exportTwinLawsCif(const QString &path);
  void copySelectedTwinMatrix();
  // Shows the pair of a row of the twin-law table in the report tab.
  void showPairInReport(int tableRow);
  // Whether the report pane holds the whole report (every line indexed) and the results of the
  // run are in the table.
  bool reportLoaded() const;
  // Ctrl+F: the report tab with its search field.
  void findInReport();
  // The input files opened or saved last, the latest first (File > Open recent).
  QStringList recentFiles() const;

  // The name of the twin-law CIF the engine writes into the working directory.
  static QString twinCifName() { return QStringLiteral("twin-laws.cif"); }
  // Lines of engine output the log pane keeps at least (and twice as many at most); older lines
  // give way, the report holds all.
  static constexpr int kConsoleLines = LogPanel::kConsoleLines;

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  // Run and the engine (engine_control.cpp); the names of the first version stay.
  void on_runBtn_clicked();
  void outputDrav(const QString &batch);
  void controlDrav_exit(const RunOutcome &outcome);
  void controlDrav_runtime(QProcess::ProcessState newState);
  void controlDrav_error(const QString &line);
  void showProgress(const EngineProgress &progress);
  void updateElapsed();
  void setRunning(bool running);
  void checkEngineProgram();
  void loadReport();
  void logLine(const QString &text);
  void tell(const QString &text, int timeoutMs = 0);
  // The window's own switch of tab, which is not the user's choice.
  void showTab(int index);
  QStringList runArguments();

  // The input files (input_file.cpp).
  void showProblems();
  void reportForeignInput();
  bool confirmRunInput();

  // Results (results_view.cpp).
  void setUpResults();
  void loadTwinLaws();
  void showTwinLaws(TwinLawResults read);
  void clearTwinLaws(const QString &why);


  // Menus and keys (window_menus.cpp).
  void setUpMenus();
  QString chooseFile(bool save, const QString &caption, const QString &filter);
  void fillRecentMenu();
  void rememberRecent(const QString &path);
  void updateResultActions();
  static QString methodText();
  // A path the user chose, with the extension of its kind when it has none.
  static QString withSuffix(const QString &path, const QString &suffix);
  static QString aboutText();

  Ui::dravolimetry_GUI *ui;
  QString appDirPath;  // the directory the front end works in (see the constructors)
  QString inputPath;   // appDirPath + "/INPUT.IN"
  QString outputPath;  // appDirPath + "/OUTPUT.OUT"
  QString resultsPath; // appDirPath + "/OUTPUT.json"
  QString enginePath;  // the engine program
  InputModel *model = nullptr;
  FormPanel *form = nullptr;
  EngineRunner *runner = nullptr;  // owns the engine process, reused for every run
  ResultsPanel *results = nullptr;
  QMenu *recentMenu = nullptr;
  QAction *saveReportAction = nullptr;
  QAction *exportCsvAction = nullptr;
  QAction *exportCifAction = nullptr;  // over the table after a run that stopped with an error
  std::optional<EngineOptions> engineOptions;  // probed at the first run
  Asker ask;
  QString engineMissing;  // why Run is disabled, empty when the engine is there

  QProgressBar *progressBar = nullptr;
  QLabel *progressLabel = nullptr;
  QLabel *workDirLabel = nullptr;
  QTimer elapsedTimer;
  std::optional<EngineProgress> lastProgress;
  QString problemsMessage;   // the status-bar message showProblems put up last

  ReportPanel *report = nullptr;
  LogPanel *log = nullptr;
  bool runReportShown = false;
  bool resultsLoading = false;  // OUTPUT.json is being read
  int resultsGeneration = 0;    // counts the readings of OUTPUT.json; a newer one wins  // the report pane holds the report of a run that ended normally
  // The tab is the window's until the user picks one during a run; then it stays the user's.
  bool runActive = false;
  bool tabChosenDuringRun = false;
  bool switchingTab = false;
  // The question on closing during a run, while it is asked: the end of the run answers it.
  QPointer<QMessageBox> openQuestion;
  bool closeQuestionOpen = false;
};

#endif
