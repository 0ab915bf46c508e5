// The form and menu items of the window: a key a field does not take is said beside it, an
// example asks before it replaces changes, the exports wait for results, Save As adds the
// extension of its kind, Help and About, and the recent input files.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

#include "frontend_test_support.h"
#include "platform.h"

namespace {

QString example(const QString &name) {
  return exampleInputs(QFileInfo(QStringLiteral(DRAVO_ENGINE_PATH)).path())
      .filter(QStringLiteral("/%1/").arg(name))
      .value(0);
}

}  // namespace

class TestMenus : public QObject {
  Q_OBJECT

private slots:
  void refusedKeyIsSaid_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("said");
    QTest::newRow("a letter in a") << "aLineEdit" << "x" << "a takes a number";
    QTest::newRow("a point in an index") << "huMinLineEdit" << "."
                                         << "h min / u min takes a whole number";
    QTest::newRow("a letter in n max") << "nMaxLineEdit" << "q"
                                       << "n max takes a whole number from 1";
    QTest::newRow("a blank in the tolerance") << "toleranceLineEdit" << " "
                                              << "tolerance takes a number";
  }
  void refusedKeyIsSaid() {
    QFETCH(QString, field);
    QFETCH(QString, key);
    QFETCH(QString, said);
    ScratchWindow s;
    s.open();
    s.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.window()));
    auto *edit = s.widget<QLineEdit>(field.toLatin1().constData());
    const QString before = edit->text();
    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, key);
    QCOMPARE(edit->text(), before);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().startsWith(said), qPrintable(QToolTip::text()));
    QToolTip::hideText();
  }

  // An example replaces the form only when it holds no changes, or the user agrees.
  void exampleAsksBeforeReplacingChanges() {
    const QString baveno = example(QStringLiteral("orthoclase-baveno"));
    QVERIFY(!baveno.isEmpty());
    ScratchWindow s;
    s.open();
    s.answer({1, 0});  // keep the changes, then replace them
    QVERIFY(s.window().openExample(baveno));  // the form as loaded: no question
    QCOMPARE(s.questions.size(), 0);
    s.widget<QLineEdit>("aLineEdit")->setText(QStringLiteral("9.9"));
    QVERIFY(!s.window().openExample(example(QStringLiteral("chrysoberyl"))));
    QCOMPARE(s.questions.size(), 1);
    QVERIFY(s.questions.at(0).contains(QStringLiteral("chrysoberyl")));
    QCOMPARE(s.widget<QLineEdit>("aLineEdit")->text(), QStringLiteral("9.9"));
    QVERIFY(s.window().openExample(example(QStringLiteral("chrysoberyl"))));
    QCOMPARE(s.widget<QLineEdit>("aLineEdit")->text(), QStringLiteral("5.476"));
  }

  // Export, copy and Save report wait for the results of a run; Save As adds the extension.
  void exportsAndExtensions() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    ScratchWindow s;
    s.openFixture();
    const QStringList results = {"exportCsvAction", "exportCifAction", "saveReportAction"};
    for (const QString &name : results)
      QVERIFY2(!s.widget<QAction>(name.toLatin1().constData())->isEnabled(), qPrintable(name));
    QVERIFY(!s.widget<QPushButton>("exportCsvBtn")->isEnabled());
    QVERIFY(!s.widget<QPushButton>("copyMatrixBtn")->isEnabled());
    s.window().requestRun();
    QVERIFY(s.waitForRunEnd());
    for (const QString &name : results)
      QVERIFY2(s.widget<QAction>(name.toLatin1().constData())->isEnabled(), qPrintable(name));
    QVERIFY(s.widget<QPushButton>("exportCsvBtn")->isEnabled());

    QVERIFY(s.window().saveInputAs(s.path(QStringLiteral("run"))));
    QVERIFY(QFile::exists(s.path(QStringLiteral("run.IN"))));
    QVERIFY(s.window().saveInputAs(s.path(QStringLiteral("run.txt"))));
    QVERIFY(QFile::exists(s.path(QStringLiteral("run.txt"))));
    QVERIFY(s.window().exportTwinLawsCsv(s.path(QStringLiteral("pairs"))));
    QVERIFY(QFile::exists(s.path(QStringLiteral("pairs.csv"))));
    QVERIFY(s.window().exportTwinLawsCif(s.path(QStringLiteral("laws"))));
    QVERIFY(QFile::exists(s.path(QStringLiteral("laws.cif"))));
  }

  void helpAndAbout() {
    ScratchWindow s;
    s.open();
    auto *help = s.widget<QMenu>("helpMenu");
    QVERIFY(help);
    QVERIFY(s.widget<QAction>("methodAction"));
    QVERIFY(s.widget<QAction>("aboutAction"));
  }

  // Opened and saved input files are offered again, the latest first.
  void recentFiles() {
    ScratchWindow s;
    s.open();
    const QString first = s.path(QStringLiteral("first.IN"));
    const QString second = s.path(QStringLiteral("second.IN"));
    for (const QString &path : {first, second})
      writeFile(path, kDefaultInput);
    QVERIFY(s.window().openInputFile(first));
    QVERIFY(s.window().openInputFile(second));
    QCOMPARE(s.window().recentFiles().mid(0, 2), (QStringList{second, first}));
    QVERIFY(s.window().openInputFile(first));
    QCOMPARE(s.window().recentFiles().mid(0, 2), (QStringList{first, second}));
    auto *menu = s.widget<QMenu>("recentMenu");
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().value(0)->text(), QDir::toNativeSeparators(first));
  }
};

std::unique_ptr<QObject> makeMenusTest() { return std::make_unique<TestMenus>(); }

#include "test_menus.moc"
