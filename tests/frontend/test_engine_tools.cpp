// The engine's short runs: the verdict of --check, the CIF conversion of --cif with its
// space-group line, the probe of the run options, and the CIF import into the window.
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QtTest>

#include "frontend_test_support.h"
#include "process/engine_tools.h"

class TestEngineTools : public QObject {
  Q_OBJECT

private slots:
  void verdictReading_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("value");
    using S = CheckVerdict::State;
    QTest::newRow("valid")
        << QByteArray(R"({"ok": true, "records": 1, "record": null, "error": 0, "message": null, "position": null, "field": null, "value": null})")
        << int(S::Valid) << 0 << 0 << QString();
    QTest::newRow("a value at fault")
        << QByteArray(R"({"ok": false, "records": 1, "record": 1, "error": 4, "message": "detail", "position": 1, "field": "IGROUP", "value": "16"})" "\n")
        << int(S::Invalid) << 4 << 1 << QStringLiteral("16");
    QTest::newRow("the record as a whole")
        << QByteArray(R"({"ok": false, "records": 0, "record": 1, "error": 9, "message": "no record", "position": null, "field": null, "value": null})")
        << int(S::Invalid) << 9 << 0 << QString();
    QTest::newRow("not JSON") << QByteArray("error 1: cannot open INPUT.IN\n") << int(S::Unavailable)
                              << 0 << 0 << QString();
    QTest::newRow("no verdict field") << QByteArray(R"({"records": 1})") << int(S::Unavailable)
                                      << 0 << 0 << QString();
  }

  void verdictReading() {
    QFETCH(QByteArray, json);
    QFETCH(int, state);
    QFETCH(int, error);
    QFETCH(int, position);
    QFETCH(QString, value);
    const CheckVerdict verdict = parseCheckVerdict(json);
    QCOMPARE(int(verdict.state), state);
    QCOMPARE(verdict.error, error);
    QCOMPARE(verdict.position, position);
    QCOMPARE(verdict.value, value);
  }

  // An unknown option ends the engine with 64 before it reads anything; a known one, or an engine
  // that ignores options, finds no INPUT.IN in the scratch directory.
  void optionsProbe() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engines are POSIX shell scripts");
#endif
    ScratchWindow s;
    const EngineOptions both = probeEngineOptions(s.installEngine(QStringLiteral("results-engine.sh")));
    QVERIFY(both.progress && both.twinCif);
    const EngineOptions none = probeEngineOptions(s.installEngine(QStringLiteral("check-engine.sh")));
    QVERIFY(!none.progress && !none.twinCif);
    const EngineOptions missing = probeEngineOptions(s.path(QStringLiteral("no-engine")));
    QVERIFY(!missing.progress && !missing.twinCif);
    // The real engine runs nothing in the probe: the window's directory is left alone.
    const EngineOptions real = probeEngineOptions(QStringLiteral(DRAVO_ENGINE_PATH));
    Q_UNUSED(real);
    QVERIFY(!QFile::exists(s.path(QStringLiteral("OUTPUT.OUT"))));
  }

  void cifConversion() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    const QString engine = s.installEngine(QStringLiteral("cif-engine.sh"));
    writeFile(s.path(QStringLiteral("cif-input")),
              "Orthoclase\n9 7 0 8.562 12.996 7.193 90 116.01 90 0 1 0 1 0 1 20 0 6 0.5\n");
    const CifImport read = importCif(engine, s.path(QStringLiteral("orthoclase.cif")), 10000);
    QVERIFY(read.ok);
    QCOMPARE(read.spaceGroup, QStringLiteral("C 1 2/m 1 (No. 12), unique axis b -> point group 9 "
                                             "(12/m1), lattice 7 (C)"));
    QCOMPARE(read.notes, QStringList{QStringLiteral("note: beta 116.0100(5) read as 116.01")});
    const CifImport broken = importCif(engine, s.path(QStringLiteral("broken.cif")), 10000);
    QVERIFY(!broken.ok);
    QVERIFY2(broken.failure.contains(QStringLiteral("broken.cif:3: no cell length a")),
             qPrintable(broken.failure));
  }

  // File > Import CIF: title, cell, point group and lattice type come from the file, the other
  // values of the form stay; the status bar says what was read.
  void importIntoTheWindow() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    const QString engine = s.installEngine(QStringLiteral("cif-engine.sh"));
    writeFile(s.path(QStringLiteral("cif-input")),
              "Orthoclase\n9 7 0 8.562 12.996 7.193 90 116.01 90 0 1 0 1 0 1 20 0 6 0.5\n");
    s.open(engine);
    QVERIFY(s.window().importCif(s.path(QStringLiteral("orthoclase.cif"))));
    QCOMPARE(s.widget<QLineEdit>("titleLineEdit")->text(), QStringLiteral("Orthoclase"));
    QCOMPARE(s.widget<QComboBox>("pointGroupCBox")->currentText(), QStringLiteral("12/m1"));
    QCOMPARE(s.widget<QComboBox>("laticeTypeCBox")->currentText(), QStringLiteral("C"));
    QCOMPARE(s.widget<QLineEdit>("bLineEdit")->text(), QStringLiteral("12.996"));
    QCOMPARE(s.widget<QLineEdit>("betaLineEdit")->text(), QStringLiteral("116.01"));
    QCOMPARE(s.widget<QLineEdit>("kvMinLineEdit")->text(), QStringLiteral("3"));  // kept
    QCOMPARE(s.widget<QLineEdit>("nMaxLineEdit")->text(), QStringLiteral("20"));
    const QString status = s.window().statusBar()->currentMessage();
    QVERIFY2(status.contains(QStringLiteral("space group: C 1 2/m 1 (No. 12)")), qPrintable(status));
    QVERIFY(!s.window().importCif(s.path(QStringLiteral("broken.cif"))));
    QVERIFY(s.window().statusBar()->currentMessage().contains(QStringLiteral("no cell length a")));
    QCOMPARE(s.widget<QLineEdit>("titleLineEdit")->text(), QStringLiteral("Orthoclase"));
  }
};

std::unique_ptr<QObject> makeEngineToolsTest() { return std::make_unique<TestEngineTools>(); }

#include "test_engine_tools.moc"
