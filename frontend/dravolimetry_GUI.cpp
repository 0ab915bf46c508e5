// Construction and start-up of the main window, its status bar, and closing during a run.
#include "dravolimetry_GUI.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSizePolicy>
#include <QStatusBar>
#include <QTabWidget>

#include "panels/form_panel.h"
#include "panels/log_panel.h"
#include "panels/report_panel.h"
#include "platform.h"
#include "ui_dravolimetry_GUI.h"

namespace {

// The window's questions as a message box with one button per answer. The last answer is the
// safe one (cancel, keep running): Enter and Escape give it. *open holds the box while it is
// asked, so that an event that makes the question moot can close it (-1, no answer).
int askWithMessageBox(QWidget *parent, const QString &question, const QStringList &answers,
                      QPointer<QMessageBox> *open) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("dravolimetryGUI"), question,
                  QMessageBox::NoButton, parent);
  QList<QPushButton *> buttons;
  for (int k = 0; k < answers.size(); ++k)
    buttons.append(box.addButton(answers.at(k), k + 1 == answers.size()
                                                    ? QMessageBox::RejectRole
                                                    : QMessageBox::AcceptRole));
  if (!buttons.isEmpty()) {
    box.setDefaultButton(buttons.last());
    box.setEscapeButton(buttons.last());
  }
  *open = &box;
  box.exec();
  *open = nullptr;
  return buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
}

}  // namespace

dravolimetry_GUI::dravolimetry_GUI(QWidget *parent)
    : dravolimetry_GUI(frontendWorkDirectory(QCoreApplication::applicationDirPath()),
                       engineProgramPath(QCoreApplication::applicationDirPath()), parent) {}

dravolimetry_GUI::dravolimetry_GUI(const QString &workDir, const QString &enginePath_,
                                   QWidget *parent)
    : QMainWindow(parent), ui(new Ui::dravolimetry_GUI), enginePath(enginePath_) {
  ui->setupUi(this);
  ask = [this](const QString &question, const QStringList &answers) {
    return askWithMessageBox(this, question, answers, &openQuestion);
  };
  log = new LogPanel(ui->consTEdit, this);
  report = new ReportPanel(ui->outputTEdit, this);
  connect(ui->tabWidget, &QTabWidget::currentChanged, this, [this]() {
    if (runActive && !switchingTab)
      tabChosenDuringRun = true;
  });

  // The window opens at 1210 x 700 and may grow without limit.
  setMinimumSize(860, 700);
  setMaximumSize(16777215, 16777215);
  resize(1210, 700);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

  // The files live in the working directory, under the names the engine opens and writes.
  appDirPath = workDir;
  inputPath = appDirPath + QStringLiteral("/INPUT.IN");
  outputPath = appDirPath + QStringLiteral("/OUTPUT.OUT");
  resultsPath = appDirPath + QStringLiteral("/OUTPUT.json");

  // Status bar: messages on the left; progress, elapsed time and the working directory on the
  // right.
  progressBar = new QProgressBar(this);
  progressBar->setObjectName(QStringLiteral("runProgressBar"));
  progressBar->setMaximumWidth(220);
  progressBar->setVisible(false);
  progressLabel = new QLabel(this);
  progressLabel->setObjectName(QStringLiteral("runProgressLabel"));
  workDirLabel = new QLabel(QStringLiteral("Working directory: %1")
                                .arg(QDir::toNativeSeparators(QDir(appDirPath).absolutePath())),
                            this);
  workDirLabel->setObjectName(QStringLiteral("workDirLabel"));
  workDirLabel->setToolTip(QStringLiteral("The engine runs here: INPUT.IN, OUTPUT.OUT, "
                                          "OUTPUT.json and LAMBDA.OUT are in this directory."));
  statusBar()->addPermanentWidget(progressLabel);
  statusBar()->addPermanentWidget(progressBar);
  statusBar()->addPermanentWidget(workDirLabel);
  elapsedTimer.setInterval(500);
  connect(&elapsedTimer, &QTimer::timeout, this, &dravolimetry_GUI::updateElapsed);

  // The input: the chrysoberyl example on first start, then the last input into the form.
  model = new InputModel(appDirPath, enginePath, this);
  form = new FormPanel(ui, model, this);
  connect(model, &InputModel::problemsChanged, this, &dravolimetry_GUI::showProblems);
  model->startUp();
  reportForeignInput();

  // The engine process, reused for every run.
  runner = new EngineRunner(enginePath, appDirPath, this);
  connect(runner, &EngineRunner::stateChanged, this, &dravolimetry_GUI::controlDrav_runtime);
  connect(runner, &EngineRunner::consoleText, this, &dravolimetry_GUI::outputDrav);
  connect(runner, &EngineRunner::errorLine, this, &dravolimetry_GUI::controlDrav_error);
  connect(runner, &EngineRunner::progress, this, &dravolimetry_GUI::showProgress);
  connect(runner, &EngineRunner::finished, this, &dravolimetry_GUI::controlDrav_exit);
  connect(ui->runBtn, &QPushButton::clicked, this, &dravolimetry_GUI::on_runBtn_clicked);

  setUpResults();
  setUpMenus();
  checkEngineProgram();
  setWindowTitle(QStringLiteral("dravolimetryGUI v1.01"));
}

dravolimetry_GUI::~dravolimetry_GUI() {
  // The runner kills a running engine; its signals must not reach a half-destroyed window.
  runner->disconnect(this);
  delete runner;
  delete ui;
}

void dravolimetry_GUI::closeEvent(QCloseEvent *event) {
  if (runner->isRunning()) {
    closeQuestionOpen = true;
    const int answer = ask(QStringLiteral("The engine is still running. Stop it and close the "
                                          "window? Its report will be incomplete."),
                           {QStringLiteral("Stop and close"), QStringLiteral("Keep running")});
    closeQuestionOpen = false;
    // No answer (-1) when the run ended meanwhile: the window stays, with the run's results.
    if (answer != 0) {
      event->ignore();
      return;
    }
    runner->stop();
  }
  event->accept();
}
