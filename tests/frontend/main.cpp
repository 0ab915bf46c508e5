// Runs the front-end suites; a first argument that does not start with "-" names the one suite to
// run (form, platform, input_file, engine_control, input_model,
// engine_runner, engine_tools, results, report, table, plot, menus,
// stereogram), the other arguments go to QtTest.
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <utility>
#include <vector>

#include "frontend_test_support.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);  // per-user data under ~/.qttest, not the real one
  // The settings (recent files) in a scratch directory, not the user's.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  const std::vector<std::pair<QString, std::function<std::unique_ptr<QObject>()>>> suites = {
      {QStringLiteral("form"), makeFormTest},
      {QStringLiteral("platform"), makePlatformTest},
      {QStringLiteral("input_file"), makeInputFileTest},
      {QStringLiteral("engine_control"), makeEngineControlTest},
      {QStringLiteral("input_model"), makeInputModelTest},
      {QStringLiteral("engine_runner"), makeEngineRunnerTest},
      {QStringLiteral("engine_tools"), makeEngineToolsTest},
      {QStringLiteral("results"), makeResultsTest},
      {QStringLiteral("report"), makeReportTest},
      {QStringLiteral("table"), makeTableTest},
      {QStringLiteral("plot"), makePlotTest},
      {QStringLiteral("menus"), makeMenusTest},
      {QStringLiteral("stereogram"), makeStereogramTest}};

  QStringList args = app.arguments();
  QString only;
  if (args.size() > 1 && !args.at(1).startsWith(QLatin1Char('-')))
    only = args.takeAt(1);
  int failed = 0;
  int run = 0;
  for (const auto &suite : suites) {
    if (!only.isEmpty() && suite.first != only)
      continue;
    const std::unique_ptr<QObject> test = suite.second();
    failed += QTest::qExec(test.get(), args);
    ++run;
  }
  if (run == 0) {
    qWarning("no suite named %s", qPrintable(only));
    return 2;
  }
  return failed;
}
