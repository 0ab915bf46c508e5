// Main window of the desktop front end: the input form, the input-file writer and reader, and the
// control of the engine process with its console and report panes.
#ifndef DRAVOLIMETRY_GUI_H
#define DRAVOLIMETRY_GUI_H

#include <QMainWindow>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <array>

class QLineEdit;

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

private slots:
  void on_runBtn_clicked();
  void outputDrav();
  void controlDrav_exit(int exitCode, QProcess::ExitStatus exitStatus);
  void controlDrav_runtime(QProcess::ProcessState newState);
  void controlDrav_error(QProcess::ProcessError error);

private:
  void setUpValidators();
  void connectEngineProcess();
  // Input file (input_file.cpp).
  void writeDefaultInput();
  void loadInput();
  void writeInput();
  std::array<QLineEdit *, 16> recordFields() const;

  Ui::dravolimetry_GUI *ui;
  QString appDirPath;  // the directory the front end works in (see the constructors)
  QString inputPath;   // appDirPath + "/INPUT.IN"
  QString outputPath;  // appDirPath + "/OUTPUT.OUT"
  QString enginePath;  // the engine program
  QStringList inputLines;
  QProcess *engineProcess;  // owned, created without parent, reused for every run
};

#endif
