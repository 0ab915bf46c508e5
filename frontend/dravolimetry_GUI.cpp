// Construction and start-up of the main window.
#include "dravolimetry_GUI.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSizePolicy>

#include "platform.h"
#include "ui_dravolimetry_GUI.h"

dravolimetry_GUI::dravolimetry_GUI(QWidget *parent)
    : dravolimetry_GUI(frontendWorkDirectory(QCoreApplication::applicationDirPath()),
                       engineProgramPath(QCoreApplication::applicationDirPath()), parent) {}

dravolimetry_GUI::dravolimetry_GUI(const QString &workDir, const QString &enginePath_,
                                   QWidget *parent)
    : QMainWindow(parent), ui(new Ui::dravolimetry_GUI), enginePath(enginePath_),
      engineProcess(nullptr) {
  ui->setupUi(this);
  setUpValidators();

  // Step 1: the window opens at 1210 x 700 and may grow without limit.
  setMinimumSize(860, 700);
  setMaximumSize(16777215, 16777215);
  resize(1210, 700);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

  // Step 2: both files live in the working directory, under the names the engine opens.
  appDirPath = workDir;
  inputPath = appDirPath + QStringLiteral("/INPUT.IN");
  outputPath = appDirPath + QStringLiteral("/OUTPUT.OUT");

  // Steps 3 to 5: the chrysoberyl example on first start, then the last input into the form.
  writeDefaultInput();
  loadInput();

  // Step 6.
  engineProcess = new QProcess();
  engineProcess->setWorkingDirectory(appDirPath);
  connectEngineProcess();
  ui->consTEdit->setReadOnly(true);
  ui->outputTEdit->setReadOnly(true);
  setWindowTitle(QStringLiteral("dravolimetryGUI v1.01"));
}

dravolimetry_GUI::~dravolimetry_GUI() {
  // A running engine is killed by the process object's destructor, which still emits its
  // signals: cut them first so that no slot reaches a half-destroyed window.
  engineProcess->disconnect(this);
  delete engineProcess;
  delete ui;
}

void dravolimetry_GUI::setUpValidators() {
  // The validators only restrict typing; text set by the program is never checked.
  const QRegularExpression number(QStringLiteral("^[-+]?\\d*\\.?\\d+$"));
  const QRegularExpression positive(QStringLiteral("^[1-9]+[0-9]*$"));
  for (QLineEdit *field :
       {ui->aLineEdit, ui->bLineEdit, ui->cLineEdit, ui->alphaLineEdit, ui->betaLineEdit,
        ui->gammaLineEdit, ui->huMinLineEdit, ui->huMaxLineEdit, ui->kvMinLineEdit,
        ui->kvMaxLineEdit, ui->lwMinLineEdit, ui->lwMaxLineEdit, ui->omegaLLLineEdit,
        ui->omegaULLineEdit, ui->toleranceLineEdit})
    field->setValidator(new QRegularExpressionValidator(number, field));
  ui->nMaxLineEdit->setValidator(new QRegularExpressionValidator(positive, ui->nMaxLineEdit));
}
