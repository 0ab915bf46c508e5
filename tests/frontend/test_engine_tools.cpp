// The engine's short runs: the verdict of --check, the CIF conversion of --cif with its
// space-group line, the probe of the run options, and the CIF import into the window.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QtTest>

#include "frontend_test_support.h"
#include "process/engine_tools.h"

namespace {

QString cifFile(const char *name) {
  return QStringLiteral(DRAVO_SOURCE_DIR "/tests/engine/cif/data/") + QString::fromLatin1(name);
}

}  // namespace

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

  // The notes of --check (values after the 19th that are not read) come with the verdict.
  void verdictNotes() {
    const CheckVerdict verdict = parseCheckVerdict(QByteArray(
        R"({"ok": true, "records": 2, "record": null, "error": 0, "message": null, "position": null, "field": null, "value": null, "notes": ["record 2: line 3 holds 1 value after the 19th; it is not read"]})"));
    QCOMPARE(verdict.notes,
             QStringList{QStringLiteral(
                 "record 2: line 3 holds 1 value after the 19th; it is not read")});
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

  // The engine's CIF conversion, on the test CIF files of the engine's own tests.
  void cifConversion() {
    const CifImport read = importCif(QStringLiteral(DRAVO_ENGINE_PATH),
                                     cifFile("gypsum_disagreeing_translations.cif"), QString(), 10000);
    QVERIFY2(read.ok, qPrintable(read.failure));
    QCOMPARE(read.inputText,
             QStringLiteral("Gypsum\n9 7 0 6.284 15.2 6.523 90. 127.41 90. 0 1 0 1 0 1 20 0. 6. 0.5\n"));
    QCOMPARE(read.spaceGroup,
             QStringLiteral("C 1 2/c 1 (No. 15), unique axis b -> point group 9 (12/m1), lattice 7 (C)"));
    QCOMPARE(read.notes.size(), 2);  // the Hall symbol and the number disagree in translations
    const CifImport broken = importCif(QStringLiteral(DRAVO_ENGINE_PATH),
                                       cifFile("broken/no_cell.cif"), QString(), 10000);
    QVERIFY(!broken.ok);
    QVERIFY2(broken.failure.contains(QStringLiteral("no cell: _cell_length_c is missing")),
             qPrintable(broken.failure));
    const CifImport two = importCif(QStringLiteral(DRAVO_ENGINE_PATH),
                                    cifFile("two_structures.cif"), QString(), 10000);
    QVERIFY(!two.ok);
    QCOMPARE(two.blocks, (QStringList{QStringLiteral("halite"), QStringLiteral("sylvite")}));
  }

  // File > Import CIF: title, cell, point group and lattice type come from the file, the other
  // values of the form stay; the status bar says what was read.
  void importIntoTheWindow() {
    ScratchWindow s;
    s.open(QStringLiteral(DRAVO_ENGINE_PATH));
    QVERIFY(s.window().importCif(cifFile("calcite_r-3c_hexagonal.cif")));
    QCOMPARE(s.widget<QLineEdit>("titleLineEdit")->text(), QStringLiteral("Calcite"));
    QCOMPARE(s.widget<QComboBox>("pointGroupCBox")->currentText(),
             QStringLiteral("37  -3m (hexagonal axes)"));
    QCOMPARE(s.widget<QComboBox>("laticeTypeCBox")->currentText(), QStringLiteral("R(obv)"));
    QCOMPARE(s.widget<QLineEdit>("aLineEdit")->text(), QStringLiteral("4.9896"));
    QCOMPARE(s.widget<QLineEdit>("cLineEdit")->text(), QStringLiteral("17.061"));
    QCOMPARE(s.widget<QLineEdit>("gammaLineEdit")->text(), QStringLiteral("120."));
    QCOMPARE(s.widget<QLineEdit>("kvMinLineEdit")->text(), QStringLiteral("3"));  // kept
    QCOMPARE(s.widget<QLineEdit>("nMaxLineEdit")->text(), QStringLiteral("20"));
    const QString status = s.window().statusBar()->currentMessage();
    QCOMPARE(status, QStringLiteral("Imported calcite_r-3c_hexagonal.cif: space group: R -3 c "
                                    "(No. 167), hexagonal axes, obverse -> point group 37 (-3m H), "
                                    "lattice 3 (R obverse)."));
    // The imported record passes the engine's checks.
    s.window().inputModel().checkNow();
    QCOMPARE(s.window().inputModel().verdict().state, CheckVerdict::State::Valid);
    // The summary stays in the log, in full, whatever the status bar shows next.
    QVERIFY(paragraphs(s.widget<QPlainTextEdit>("consTEdit"))
                .contains(QStringLiteral("dravolimetryGUI: ") + status));

    // A file of several structures: the user picks the data block.
    s.answer({1});
    QVERIFY(s.window().importCif(cifFile("two_structures.cif")));
    QCOMPARE(s.questions.size(), 1);
    QVERIFY(s.questions.at(0).contains(QStringLiteral("holds several structures")));
    QVERIFY(s.window().statusBar()->currentMessage().startsWith(
        QStringLiteral("Imported two_structures.cif: space group: ")));
    const QString sylvite = s.widget<QLineEdit>("aLineEdit")->text();
    QCOMPARE(sylvite, QStringLiteral("6.2931"));  // the second block's cell

    // A broken file leaves the form as it was and says why.
    QVERIFY(!s.window().importCif(cifFile("broken/no_cell.cif")));
    QVERIFY(s.window().statusBar()->currentMessage().contains(
        QStringLiteral("no cell: _cell_length_c is missing")));
    QVERIFY(paragraphs(s.widget<QPlainTextEdit>("consTEdit"))
                .contains(QStringLiteral("dravolimetryGUI: ") +
                          s.window().statusBar()->currentMessage()));
    QCOMPARE(s.widget<QLineEdit>("aLineEdit")->text(), sylvite);
  }
};

std::unique_ptr<QObject> makeEngineToolsTest() { return std::make_unique<TestEngineTools>(); }

#include "test_engine_tools.moc"
