// The menus and keys of the window: File (input files, CIF import, report and twin-law exports),
// Examples, Run; Ctrl+R, Escape, Ctrl+O, Ctrl+S, Ctrl+Shift+S.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "dravolimetry_GUI.h"
#include "platform.h"
#include "ui_dravolimetry_GUI.h"

QString dravolimetry_GUI::chooseFile(bool save, const QString &caption, const QString &filter) {
  return save ? QFileDialog::getSaveFileName(this, caption, appDirPath, filter)
              : QFileDialog::getOpenFileName(this, caption, appDirPath, filter);
}

void dravolimetry_GUI::setUpMenus() {
  const QString inputFilter = QStringLiteral("Input files (*.IN *.in);;All files (*)");
  QMenu *file = ui->menuBar->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("fileMenu"));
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
  file->addAction(QStringLiteral("Save &report as..."), this, [this]() {
    const QString path = chooseFile(true, QStringLiteral("Save report as"),
                                    QStringLiteral("Reports (*.OUT *.out *.txt);;All files (*)"));
    if (!path.isEmpty())
      saveReportAs(path);
  });
  file->addAction(QStringLiteral("Export twin laws as CSV..."), this, [this]() {
    const QString path = chooseFile(true, QStringLiteral("Export twin laws as CSV"),
                                    QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (!path.isEmpty())
      exportTwinLawsCsv(path);
  });
  file->addAction(QStringLiteral("Export twin laws as CIF..."), this, [this]() {
    const QString path = chooseFile(true, QStringLiteral("Export twin laws as CIF"),
                                    QStringLiteral("CIF files (*.cif);;All files (*)"));
    if (!path.isEmpty())
      exportTwinLawsCif(path);
  });
  file->addSeparator();
  QAction *quit = file->addAction(QStringLiteral("&Quit"), this, &QWidget::close);
  quit->setShortcut(QKeySequence::Quit);

  QMenu *edit = ui->menuBar->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("editMenu"));
  QAction *find =
      edit->addAction(QStringLiteral("&Find in the report..."), this, &dravolimetry_GUI::findInReport);
  find->setObjectName(QStringLiteral("findAction"));
  find->setShortcut(QKeySequence::Find);

  QMenu *examples = ui->menuBar->addMenu(QStringLiteral("&Examples"));
  examples->setObjectName(QStringLiteral("examplesMenu"));
  const QStringList inputs = exampleInputs(QCoreApplication::applicationDirPath());
  for (const QString &input : inputs)
    examples->addAction(QFileInfo(input).dir().dirName(), this,
                        [this, input]() { openExample(input); });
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
  for (QAction *action : {open, save, saveAs, find, start, stop})
    action->setShortcutContext(Qt::WindowShortcut);
}
