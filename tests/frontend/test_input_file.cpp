// The input file INPUT.IN: the default example on first start, the start-up load rules and the
// bytes written by Run. Expected bytes are worked out by hand from the record layout
// (one title line, then the 19 values each followed by one blank).
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <cstdio>

#include "frontend_test_support.h"
#include "input_file.h"

namespace {

// Items 4 to 19 of the record, in order.
const char *const kRecordFields[] = {
    "aLineEdit",     "bLineEdit",     "cLineEdit",     "alphaLineEdit",   "betaLineEdit",
    "gammaLineEdit", "huMinLineEdit", "huMaxLineEdit", "kvMinLineEdit",   "kvMaxLineEdit",
    "lwMinLineEdit", "lwMaxLineEdit", "nMaxLineEdit",  "omegaLLLineEdit", "omegaULLineEdit",
    "toleranceLineEdit"};

// "name=value": a line edit gets the text, a list the position, a radio button is checked.
void apply(const ScratchWindow &s, const QString &change) {
  const QString name = change.section(QLatin1Char('='), 0, 0);
  const QString value = change.section(QLatin1Char('='), 1);
  const QByteArray key = name.toLatin1();
  if (auto *edit = s.widget<QLineEdit>(key.constData()))
    edit->setText(value);
  else if (auto *list = s.widget<QComboBox>(key.constData()))
    list->setCurrentIndex(value.toInt());
  else if (auto *radio = s.widget<QRadioButton>(key.constData()))
    radio->setChecked(true);
  else
    QFAIL(qPrintable(QStringLiteral("no widget ") + name));
}

void verifyAsBuilt(const ScratchWindow &s, const QString &title) {
  QCOMPARE(s.widget<QLineEdit>("titleLineEdit")->text(), title);
  for (const char *name : kRecordFields)
    QVERIFY2(s.widget<QLineEdit>(name)->text().isEmpty(), name);
  QCOMPARE(s.widget<QComboBox>("pointGroupCBox")->currentIndex(), 0);
  QCOMPARE(s.widget<QComboBox>("laticeTypeCBox")->currentIndex(), 0);
  QVERIFY(!s.widget<QRadioButton>("reflexioTwinRBtn")->isChecked());
  QVERIFY(!s.widget<QRadioButton>("rotatioTwinRBtn")->isChecked());
}

const QByteArray kDefaultRecord = "16 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n";

}  // namespace

class TestInputFile : public QObject {
  Q_OBJECT

private slots:
  void firstStartWritesAndShowsTheDefaultExample() {
    ScratchWindow s;
    QVERIFY(!QFile::exists(s.path(QStringLiteral("INPUT.IN"))));
    s.open();
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), QByteArray(kDefaultInput));
    QCOMPARE(s.widget<QLineEdit>("titleLineEdit")->text(), QStringLiteral("Chrysoberyl"));
    QCOMPARE(s.widget<QComboBox>("pointGroupCBox")->currentIndex(), 16);
    QCOMPARE(s.widget<QComboBox>("pointGroupCBox")->currentText(), QStringLiteral("mmm"));
    QCOMPARE(s.widget<QComboBox>("laticeTypeCBox")->currentIndex(), 1);
    QCOMPARE(s.widget<QComboBox>("laticeTypeCBox")->currentText(), QStringLiteral("P"));
    QVERIFY(s.widget<QRadioButton>("reflexioTwinRBtn")->isChecked());
    QVERIFY(!s.widget<QRadioButton>("rotatioTwinRBtn")->isChecked());
    const char *const shown[] = {"5.476", "5.476", "4.427", "90.", "90.", "90.", "0", "0",
                                 "3",     "3",     "1",     "1",   "20",  "0.",  "6", "0.5"};
    for (int k = 0; k < 16; ++k)
      QCOMPARE(s.widget<QLineEdit>(kRecordFields[k])->text(), QString::fromLatin1(shown[k]));
    QCOMPARE(s.widget<QTabWidget>("tabWidget")->currentIndex(), 0);
  }

  void anExistingFileIsLoadedAndKept() {
    ScratchWindow s;
    const QByteArray mine = "Staurolite twin\n  9  7 0 7.87 16.62 5.65 90 90.45 90 "
                            "2 2 3 3 1 1 12 0 5. 0.5   \n";
    writeFile(s.path(QStringLiteral("INPUT.IN")), mine);
    s.open();
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), mine);
    QCOMPARE(s.widget<QLineEdit>("titleLineEdit")->text(), QStringLiteral("Staurolite twin"));
    QCOMPARE(s.widget<QComboBox>("pointGroupCBox")->currentText(), QStringLiteral("12/m1"));
    QCOMPARE(s.widget<QComboBox>("laticeTypeCBox")->currentText(), QStringLiteral("C"));
    QCOMPARE(s.widget<QLineEdit>("betaLineEdit")->text(), QStringLiteral("90.45"));
    QCOMPARE(s.widget<QLineEdit>("nMaxLineEdit")->text(), QStringLiteral("12"));
    QCOMPARE(s.widget<QLineEdit>("omegaULLineEdit")->text(), QStringLiteral("5."));
  }

  void loadRules_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("title");  // expected title text
    QTest::addColumn<bool>("loaded");    // the record went into the form
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("lattice");
    QTest::addColumn<bool>("rotation");
    const QByteArray record = "16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5";
    const QString t = QStringLiteral("T");
    QTest::newRow("three lines: an extra empty line")
        << QByteArray(kDefaultInput) + "\n" << QString() << false << 0 << 0 << false;
    QTest::newRow("three lines: the record over two lines")
        << QByteArray("T\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0\n0 3 3 1 1 20 0. 6 0.5\n")
        << QString() << false << 0 << 0 << false;
    QTest::newRow("one line") << QByteArray("T\n") << QString() << false << 0 << 0 << false;
    QTest::newRow("empty file") << QByteArray() << QString() << false << 0 << 0 << false;
    // The title is taken before the fields are counted.
    QTest::newRow("18 fields") << QByteArray("T\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6\n")
                               << t << false << 0 << 0 << false;
    QTest::newRow("20 fields") << "T\n" + record + " 7\n" << t << false << 0 << 0 << false;
    QTest::newRow("19 fields, no final line end") << "T\n" + record << t << true << 16 << 1 << false;
    QTest::newRow("tabs and runs of blanks")
        << QByteArray("T\n\t16  1 0 5.476\t5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5  \n")
        << t << true << 16 << 1 << false;
    QTest::newRow("third value 1") << QByteArray("T\n16 1 1 5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5\n")
                                   << t << true << 16 << 1 << true;
    QTest::newRow("third value -1") << QByteArray("T\n16 1 -1 5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5\n")
                                    << t << true << 16 << 1 << true;
    QTest::newRow("third value 2") << QByteArray("T\n16 1 2 5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5\n")
                                   << t << true << 16 << 1 << true;
    QTest::newRow("first value not whole")
        << QByteArray("T\n1.5 x 0 5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5\n") << t << true << 0 << 0
        << false;
    QTest::newRow("values beyond the lists")
        << QByteArray("T\n54 9 0 5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5\n") << t << true << -1 << -1
        << false;
  }

  void loadRules() {
    QFETCH(QByteArray, content);
    QFETCH(QString, title);
    QFETCH(bool, loaded);
    QFETCH(int, group);
    QFETCH(int, lattice);
    QFETCH(bool, rotation);
    ScratchWindow s;
    writeFile(s.path(QStringLiteral("INPUT.IN")), content);
    s.open();
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), content);  // start-up never writes
    if (!loaded) {
      verifyAsBuilt(s, title);
      return;
    }
    QCOMPARE(s.widget<QLineEdit>("titleLineEdit")->text(), title);
    QCOMPARE(s.widget<QComboBox>("pointGroupCBox")->currentIndex(), group);
    QCOMPARE(s.widget<QComboBox>("laticeTypeCBox")->currentIndex(), lattice);
    QCOMPARE(s.widget<QRadioButton>("rotatioTwinRBtn")->isChecked(), rotation);
    QCOMPARE(s.widget<QRadioButton>("reflexioTwinRBtn")->isChecked(), !rotation);
    // Fields 4 to 19 as text, unchanged.
    const QStringList values = QString::fromLatin1(content.split('\n').at(1))
                                   .split(QRegularExpression(QStringLiteral("\\s+")),
                                          Qt::SkipEmptyParts);
    QCOMPARE(values.size(), 19);
    for (int k = 0; k < 16; ++k)
      QCOMPARE(s.widget<QLineEdit>(kRecordFields[k])->text(), values.at(k + 3));
  }

  void writtenOnRun_data() {
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray title = "Chrysoberyl\n";
    const QString longTitle = QStringLiteral("Chrysoberyl ") + QString(100, QLatin1Char('x'));
    QTest::newRow("defaults") << QStringList() << title + kDefaultRecord;
    QTest::newRow("empty field") << QStringList{QStringLiteral("aLineEdit=")}
                                 << title + "16 1 0 0 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n";
    QTest::newRow("trailing point")
        << QStringList{QStringLiteral("cLineEdit=4."), QStringLiteral("omegaULLineEdit=7.")}
        << title + "16 1 0 5.476 5.476 4 90 90 90 0 0 3 3 1 1 20 0 7 0.5 \n";
    QTest::newRow("1000000") << QStringList{QStringLiteral("nMaxLineEdit=1000000")}
                             << title + "16 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 1e+06 0 6 0.5 \n";
    QTest::newRow("blank list entries")
        << QStringList{QStringLiteral("pointGroupCBox=0"), QStringLiteral("laticeTypeCBox=0")}
        << title + "0 0 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n";
    QTest::newRow("no current list entry") << QStringList{QStringLiteral("pointGroupCBox=-1")}
                                           << title + "-1 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n";
    QTest::newRow("long title") << QStringList{QStringLiteral("titleLineEdit=") + longTitle}
                                << longTitle.toLatin1() + "\n" + kDefaultRecord;
    QTest::newRow("empty title") << QStringList{QStringLiteral("titleLineEdit=")}
                                 << "\n" + kDefaultRecord;
    QTest::newRow("rotation twin") << QStringList{QStringLiteral("rotatioTwinRBtn=")}
                                   << title + "16 1 1 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n";
    QTest::newRow("fraction in an index field") << QStringList{QStringLiteral("huMinLineEdit=1.5")}
                                                << title + "16 1 0 5.476 5.476 4.427 90 90 90 1.5 0 3 3 1 1 20 0 6 0.5 \n";
    QTest::newRow("six significant digits")
        << QStringList{QStringLiteral("aLineEdit=1234567"), QStringLiteral("bLineEdit=0.00001"),
                       QStringLiteral("cLineEdit=0.0001"), QStringLiteral("alphaLineEdit=123.4567"),
                       QStringLiteral("betaLineEdit=-0.5"), QStringLiteral("gammaLineEdit=+120"),
                       QStringLiteral("toleranceLineEdit=.25")}
        << title + "16 1 0 1.23457e+06 1e-05 0.0001 123.457 -0.5 120 0 0 3 3 1 1 20 0 6 0.25 \n";
    QTest::newRow("not a number") << QStringList{QStringLiteral("toleranceLineEdit=abc"),
                                                 QStringLiteral("lwMaxLineEdit=1,5")}
                                  << title + "16 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 0 20 0 6 0 \n";
  }

  void writtenOnRun() {
    QFETCH(QStringList, changes);
    QFETCH(QByteArray, expected);
    ScratchWindow s;
    s.open();
    for (const QString &change : changes)
      apply(s, change);
    MessageLog log;
    s.widget<QPushButton>("runBtn")->click();
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), expected);
    QTRY_VERIFY(log.has(QStringLiteral("no-such-engine has finished ")));  // the start failed
  }

  void negativeThirdValueIsRunAsRotation() {
    ScratchWindow s;
    writeFile(s.path(QStringLiteral("INPUT.IN")),
              "Axes\n16 1 -1 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5\n");
    s.open();
    MessageLog log;
    s.widget<QPushButton>("runBtn")->click();
    QTRY_VERIFY(log.has(QStringLiteral("no-such-engine has finished ")));
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))),
             QByteArray("Axes\n16 1 1 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n"));
  }

  // The value format against the C library's "%g" as an independent implementation, away from
  // exact ties of the seventh digit.
  void valueFormatMatchesPrintfG() {
    const char *const texts[] = {"90.",     "0.5",      "1000000", "999999", "9999995", "0.0001",
                                 "0.00001", "123456.4", "5.476",   "-7.25",  "+3",      ".125",
                                 "1e300",   "0",        "120.000", "57.29578", "1e-7",
                                 "0.1234565", "99999.95"};
    for (const char *text : texts) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%g", QString::fromLatin1(text).toDouble());
      QCOMPARE(formatRecordValue(QString::fromLatin1(text)), QString::fromLatin1(expected));
    }
    // An exact tie (representable in binary) is rounded away from zero, as by hand; the C
    // library would round it to even.
    QCOMPARE(formatRecordValue(QStringLiteral("123456.5")), QStringLiteral("123457"));
    QCOMPARE(formatRecordValue(QStringLiteral("12345.25")), QStringLiteral("12345.3"));
    QCOMPARE(formatRecordValue(QStringLiteral("-1234565")), QStringLiteral("-1.23457e+06"));
    QCOMPARE(formatRecordValue(QStringLiteral("-0")), QStringLiteral("0"));  // no "-0"
    QCOMPARE(formatRecordValue(QString()), QStringLiteral("0"));
    QCOMPARE(formatRecordValue(QStringLiteral("x1")), QStringLiteral("0"));
  }
};

std::unique_ptr<QObject> makeInputFileTest() { return std::make_unique<TestInputFile>(); }

#include "test_input_file.moc"
