// The input file INPUT.IN: the default example on first start, the start-up load rules and the
// bytes written by Run. Expected bytes are worked out by hand from the record layout
// (one title line, then the 19 values each followed by one blank).
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <cstdlib>

#include "frontend_test_support.h"
#include <QStatusBar>

#include "model/record_fields.h"
#include "platform.h"

namespace {

// Items 4 to 19 of the record, in order.
const char *const kRecordFields[] = {
    "aLineEdit",     "bLineEdit",     "cLineEdit",     "alphaLineEdit",   "betaLineEdit",
    "gammaLineEdit", "huMinLineEdit", "huMaxLineEdit", "kvMinLineEdit",   "kvMaxLineEdit",
    "lwMinLineEdit", "lwMaxLineEdit", "nMaxLineEdit",  "omegaLLLineEdit", "omegaULLineEdit",
    "toleranceLineEdit"};

// "name=value": a line edit gets the text, a list the entry of that code (none for 0 or less), a
// radio button is checked.
void apply(const ScratchWindow &s, const QString &change) {
  // Only the first '=' splits, so a value may itself hold one. "titleLineEdit=" gives an empty
  // value, which clears the edit; "rotatioTwinRBtn=" gives one that the radio branch ignores.
  const QString name = change.section(QLatin1Char('='), 0, 0);
  const QString value = change.section(QLatin1Char('='), 1);
  // Held in a local because constData() points into it and the lookups below still need those
  // bytes.
  const QByteArray key = name.toLatin1();
  // The kind of widget is found by trying: a lookup that yields null falls through to the next
  // type. The setters emit textChanged, currentIndexChanged and toggled, but not textEdited,
  // activated or clicked, so a test sees only what the form does on the first three. findData
  // gives -1 for a code the list does not hold, which also leaves no entry chosen.
  if (auto *edit = s.widget<QLineEdit>(key.constData()))
    edit->setText(value);
  else if (auto *list = s.widget<QComboBox>(key.constData()))
    list->setCurrentIndex(value.toInt() > 0 ? list->findData(value.toInt()) : -1);
  else if (auto *radio = s.widget<QRadioButton>(key.constData()))
    radio->setChecked(true);
  else
    QFAIL(qPrintable(QStringLiteral("no widget ") + name));
}

// Checks a form that took no record. The title is passed in because it can come from a file whose
// record was refused: the "18 fields" row expects "T" here, the "one line" row an empty text.
void verifyAsBuilt(const ScratchWindow &s, const QString &title) {
  QCOMPARE(s.widget<QLineEdit>("titleLineEdit")->text(), title);
  for (const char *name : kRecordFields)
    QVERIFY2(s.widget<QLineEdit>(name)->text().isEmpty(), name);
  // -1 is the index of a QComboBox with no chosen entry. Index 0 would be a real entry and would
  // let Run go ahead with a value nobody picked.
  QCOMPARE(s.widget<QComboBox>("pointGroupCBox")->currentIndex(), -1);
  QCOMPARE(s.widget<QComboBox>("laticeTypeCBox")->currentIndex(), -1);
  // Both buttons are looked at, since only "neither checked" shows that no kind of twin was taken
  // from the file.
  QVERIFY(!s.widget<QRadioButton>("reflexioTwinRBtn")->isChecked());
  QVERIFY(!s.widget<QRadioButton>("rotatioTwinRBtn")->isChecked());
}

// The default example as Run spells it: the form shows 90. and 0., the record has 90 and 0. The
// blank before the line end belongs to the last value, so an editor that trims it breaks the
// comparisons.
const QByteArray kDefaultRecord = "16 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n";

}  // namespace

// Qt Test calls the private slots as tests and runs a slot once for each row of the slot named
// like it plus "_data". Each test makes its own ScratchWindow, so none depends on a file or form
// left by another. A test that needs a certain INPUT.IN writes it before open(), because start-up
// is what reads it.
class TestInputFile : public QObject {
  Q_OBJECT

private slots:
  void firstStartWritesAndShowsTheDefaultExample() {
    ScratchWindow s;
    // Shows that the folder starts without the file, so the bytes compared after open() can only
    // come from start-up.
    QVERIFY(!QFile::exists(s.path(QStringLiteral("INPUT.IN"))));
    s.open();
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), QByteArray(kDefaultInput));
    QCOMPARE(s.widget<QLineEdit>("titleLineEdit")->text(), QStringLiteral("Chrysoberyl"));
    // The code and the visible text are checked apart: the code is what goes into the record, and
    // the text is not always built from it. Point group 16 reads "16  mmm", lattice 1 just "P".
    QCOMPARE(s.widget<QComboBox>("pointGroupCBox")->currentData().toInt(), 16);
    QCOMPARE(s.widget<QComboBox>("pointGroupCBox")->currentText(), QStringLiteral("16  mmm"));
    QCOMPARE(s.widget<QComboBox>("laticeTypeCBox")->currentData().toInt(), 1);
    QCOMPARE(s.widget<QComboBox>("laticeTypeCBox")->currentText(), QStringLiteral("P"));
    QVERIFY(s.widget<QRadioButton>("reflexioTwinRBtn")->isChecked());
    QVERIFY(!s.widget<QRadioButton>("rotatioTwinRBtn")->isChecked());
    // In the order of kRecordFields, so shown[12], "20", belongs to nMaxLineEdit, item 16 of the
    // record. The points of "90." and "0." stay: the form keeps the spelling of the file, and only
    // writing shortens it.
    const char *const shown[] = {"5.476", "5.476", "4.427", "90.", "90.", "90.", "0", "0",
                                 "3",     "3",     "1",     "1",   "20",  "0.",  "6", "0.5"};
    // 16 is the 19 values less the first three, which the two lists and the radio buttons hold.
    for (int k = 0; k < 16; ++k)
      QCOMPARE(s.widget<QLineEdit>(kRecordFields[k])->text(), QString::fromLatin1(shown[k]));
    QCOMPARE(s.widget<QTabWidget>("tabWidget")->currentIndex(), 0);
  }

  void anExistingFileIsLoadedAndKept() {
    ScratchWindow s;
    // The uneven blanks are deliberate test data: if start-up wrote the record back in its own
    // spacing, the byte comparison below would fail.
    const QByteArray mine = "Staurolite twin\n  9  7 0 7.87 16.62 5.65 90 90.45 90 "
                            "2 2 3 3 1 1 12 0 5. 0.5   \n";
    writeFile(s.path(QStringLiteral("INPUT.IN")), mine);
    s.open();
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), mine);
    QCOMPARE(s.widget<QLineEdit>("titleLineEdit")->text(), QStringLiteral("Staurolite twin"));
    // Codes are looked up, not used as row numbers: 9 must show "12/m1" and lattice code 7 must
    // show "C".
    QCOMPARE(s.widget<QComboBox>("pointGroupCBox")->currentText(), QStringLiteral("9  12/m1"));
    QCOMPARE(s.widget<QComboBox>("laticeTypeCBox")->currentText(), QStringLiteral("C"));
    QCOMPARE(s.widget<QLineEdit>("betaLineEdit")->text(), QStringLiteral("90.45"));
    QCOMPARE(s.widget<QLineEdit>("nMaxLineEdit")->text(), QStringLiteral("12"));
    QCOMPARE(s.widget<QLineEdit>("omegaULLineEdit")->text(), QStringLiteral("5."));
  }

  // Each row gives the bytes of INPUT.IN and the form expected after start-up. The columns group,
  // lattice and rotation count only where loaded is true, because loadRules() returns before it
  // reads them otherwise; the zeros in the refused rows are fillers.
  void loadRules_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("title");  // expected title text
    QTest::addColumn<bool>("loaded");    // the record went into the form
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("lattice");
    QTest::addColumn<bool>("rotation");
    // Ends without a line end, so a row can add a twentieth value or leave the last line open.
    const QByteArray record = "16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5";
    const QString t = QStringLiteral("T");
    // One record however its values are spread over lines, as the engine reads it.
    QTest::newRow("three lines: an extra empty line")
        << QByteArray(kDefaultInput) + "\n" << QStringLiteral("Chrysoberyl") << true << 16 << 1
        << false;
    // Ten values on the first line and nine on the second make the 19 of one record; the line end
    // between them counts as a blank.
    QTest::newRow("three lines: the record over two lines")
        << QByteArray("T\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0\n0 3 3 1 1 20 0. 6 0.5\n")
        << t << true << 16 << 1 << false;
    QTest::newRow("a value a line")
        << QByteArray("T\n16\n1\n0\n5.476\n5.476\n4.427\n90.\n90.\n90.\n0\n0\n3\n3\n1\n1\n20\n0.\n6\n0.5\n")
        << t << true << 16 << 1 << false;
    // With nothing after the first line even the title stays out of the form, so the expected
    // title is empty although the file says "T".
    QTest::newRow("one line") << QByteArray("T\n") << QString() << false << 0 << 0 << false;
    QTest::newRow("empty file") << QByteArray() << QString() << false << 0 << 0 << false;
    // The title is taken before the fields are counted.
    QTest::newRow("18 fields") << QByteArray("T\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6\n")
                               << t << false << 0 << 0 << false;
    // One value too many is refused just like one too few: the count must be exactly 19.
    QTest::newRow("20 fields") << "T\n" + record + " 7\n" << t << false << 0 << 0 << false;
    QTest::newRow("19 fields, no final line end") << "T\n" + record << t << true << 16 << 1 << false;
    QTest::newRow("tabs and runs of blanks")
        << QByteArray("T\n\t16  1 0 5.476\t5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5  \n")
        << t << true << 16 << 1 << false;
    // In this row and the next two a third value other than 0 (1, -1 and 2) selects the rotation
    // twin; the rows with 0 select reflexion.
    QTest::newRow("third value 1") << QByteArray("T\n16 1 1 5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5\n")
                                   << t << true << 16 << 1 << true;
    QTest::newRow("third value -1") << QByteArray("T\n16 1 -1 5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5\n")
                                    << t << true << 16 << 1 << true;
    QTest::newRow("third value 2") << QByteArray("T\n16 1 2 5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5\n")
                                   << t << true << 16 << 1 << true;
    // The number of values decides whether a record is loaded, not whether each can be read. "1.5"
    // and "x" give no code, so both lists stay without an entry while the other fields are filled.
    QTest::newRow("first value not whole")
        << QByteArray("T\n1.5 x 0 5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5\n") << t << true << 0 << 0
        << false;
    // 54 and 9 are whole numbers but no entries of their lists. The expected -1 is handled like
    // the 0 of the row before: loadRules() takes both as "no entry".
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
    // Must come before open(); a file written later would miss the start-up load.
    writeFile(s.path(QStringLiteral("INPUT.IN")), content);
    s.open();
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), content);  // start-up never writes
    // A refused record must leave nothing behind, so the whole form is checked here and not only
    // the title.
    if (!loaded) {
      verifyAsBuilt(s, title);
      return;
    }
    QCOMPARE(s.widget<QLineEdit>("titleLineEdit")->text(), title);
    // A code of no entry (0, or beyond the list) leaves the list without a chosen entry.
    for (const auto &[name, code] : {std::pair{"pointGroupCBox", group}, std::pair{"laticeTypeCBox", lattice}}) {
      auto *list = s.widget<QComboBox>(name);
      // Without a chosen entry currentData() is an invalid QVariant whose toInt() gives 0. The
      // index is therefore compared in that case, as the data could not tell "no entry" from an
      // entry with code 0.
      if (code <= 0)
        QCOMPARE(list->currentIndex(), -1);
      else
        QCOMPARE(list->currentData().toInt(), code);
    }
    // Both buttons are compared because a form with neither checked would pass a test of the
    // rotation button alone when rotation is false.
    QCOMPARE(s.widget<QRadioButton>("rotatioTwinRBtn")->isChecked(), rotation);
    QCOMPARE(s.widget<QRadioButton>("reflexioTwinRBtn")->isChecked(), !rotation);
    // Fields 4 to 19 as text, unchanged.
    const QStringList values = QString::fromLatin1(content.mid(content.indexOf('\n') + 1))
                                   .split(QRegularExpression(QStringLiteral("\\s+")),
                                          Qt::SkipEmptyParts);
    // Guards the at() calls below, whose highest index is 15 + 3 = 18. It also catches a row
    // marked as loaded that does not hold 19 values.
    QCOMPARE(values.size(), 19);
    // The offset 3 skips the point group, the lattice and the third value: field k = 0, aLineEdit,
    // is compared with values.at(3), the fourth item.
    for (int k = 0; k < 16; ++k)
      QCOMPARE(s.widget<QLineEdit>(kRecordFields[k])->text(), values.at(k + 3));
  }

  // A row lists changes to the default form, in the syntax of apply(), and the whole file Run must
  // then write. Everything a row does not change has to come out as in kDefaultRecord.
  void writtenOnRun_data() {
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray title = "Chrysoberyl\n";
    // 12 characters and 100 more make a title of 112, which must reach the file uncut.
    const QString longTitle = QStringLiteral("Chrysoberyl ") + QString(100, QLatin1Char('x'));
    QTest::newRow("defaults") << QStringList() << title + kDefaultRecord;
    // The point goes with nothing after it: "4." in item 6 becomes 4 and "7." in item 18 becomes
    // 7.
    QTest::newRow("trailing point")
        << QStringList{QStringLiteral("cLineEdit=4."), QStringLiteral("omegaULLineEdit=7.")}
        << title + "16 1 0 5.476 5.476 4 90 90 90 0 0 3 3 1 1 20 0 7 0.5 \n";
    // A large whole number is written digit by digit, never in exponent form.
    QTest::newRow("1000000") << QStringList{QStringLiteral("nMaxLineEdit=1000000")}
                             << title + "16 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 1000000 0 6 0.5 \n";
    QTest::newRow("long title") << QStringList{QStringLiteral("titleLineEdit=") + longTitle}
                                << longTitle.toLatin1() + "\n" + kDefaultRecord;
    // The empty title still needs its line end; without it the record would move up to the first
    // line and be taken for the title.
    QTest::newRow("empty title") << QStringList{QStringLiteral("titleLineEdit=")}
                                 << "\n" + kDefaultRecord;
    QTest::newRow("rotation twin") << QStringList{QStringLiteral("rotatioTwinRBtn=")}
                                   << title + "16 1 1 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n";
    // Every typed digit is written (no rounding to six digits); only zeros that change nothing
    // and a plus sign are dropped.
    QTest::newRow("every typed digit")
        << QStringList{QStringLiteral("aLineEdit=1234567"), QStringLiteral("bLineEdit=0.00001"),
                       QStringLiteral("cLineEdit=5.4761234"), QStringLiteral("alphaLineEdit=123.4567"),
                       QStringLiteral("betaLineEdit=-0.5"), QStringLiteral("gammaLineEdit=+120"),
                       QStringLiteral("toleranceLineEdit=.25"), QStringLiteral("huMinLineEdit=-007")}
        << title + "16 1 0 1234567 0.00001 5.4761234 123.4567 -0.5 120 -7 0 3 3 1 1 20 0 6 0.25 \n";
    // A comma is accepted as the decimal sign on the form, but the record must hold a point: 7,126
    // becomes 7.126 and 5,5 becomes 5.5.
    QTest::newRow("decimal comma")
        << QStringList{QStringLiteral("aLineEdit=7,126"), QStringLiteral("omegaULLineEdit=5,5")}
        << title + "16 1 0 7.126 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 5.5 0.5 \n";
  }

  void writtenOnRun() {
    QFETCH(QStringList, changes);
    QFETCH(QByteArray, expected);
    ScratchWindow s;
    // There is no INPUT.IN yet, so start-up fills the form with the default example, the starting
    // point of each row.
    s.open();
    for (const QString &change : changes)
      apply(s, change);
    // The file is compared right after click() with no wait, so Run has to write INPUT.IN before
    // the click returns.
    s.widget<QPushButton>("runBtn")->click();
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), expected);
    // Also keeps the window alive until the engine has ended, instead of destroying it in the
    // middle of a run.
    QVERIFY(s.waitForRunEnd(10000));  // the start failed
  }

  // A value the engine could not read as meant is never written: Run is refused, the field is
  // marked, the status bar names it, and INPUT.IN keeps what it held.
  void refusedOnRun_data() {
    // Each row spoils one field of a form that is otherwise good, so the mark and the message can
    // only come from that field. The text in "named" is a part of the status message, not the
    // whole of it.
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("marked");  // the widget marked invalid
    QTest::addColumn<QString>("named");   // the status bar names the value
    QTest::newRow("empty a") << QStringList{QStringLiteral("aLineEdit=")}
                             << QStringLiteral("aLineEdit") << QStringLiteral("a is empty");
    QTest::newRow("empty n max") << QStringList{QStringLiteral("nMaxLineEdit=")}
                                 << QStringLiteral("nMaxLineEdit") << QStringLiteral("n max is empty");
    QTest::newRow("fraction in an index field") << QStringList{QStringLiteral("huMinLineEdit=1.5")}
                                                << QStringLiteral("huMinLineEdit")
                                                << QStringLiteral("h min / u min must be a whole number");
    QTest::newRow("letters") << QStringList{QStringLiteral("toleranceLineEdit=0.5x")}
                             << QStringLiteral("toleranceLineEdit")
                             << QStringLiteral("tolerance is not a number");
    // The comma is read as a decimal sign here too, so 1,5 is a fraction and gets the same message
    // as 1.5 above.
    QTest::newRow("comma in an index field") << QStringList{QStringLiteral("lwMaxLineEdit=1,5")}
                                             << QStringLiteral("lwMaxLineEdit")
                                             << QStringLiteral("l max / w max must be a whole number");
    // The largest signed 32-bit value is 2147483647, so 3000000000 does not fit although it is a
    // proper whole number.
    QTest::newRow("beyond 32 bits") << QStringList{QStringLiteral("nMaxLineEdit=3000000000")}
                                    << QStringLiteral("nMaxLineEdit")
                                    << QStringLiteral("n max is too large");
    // Single precision ends near 3.4e38. 1e39 would fit a double, so the limit tested is that of
    // the smaller type.
    QTest::newRow("beyond single precision") << QStringList{QStringLiteral("cLineEdit=1e39")}
                                             << QStringLiteral("cLineEdit")
                                             << QStringLiteral("c is too large");
    // apply() turns a code of 0 or less into index -1, so this row and the next both leave their
    // list without an entry.
    QTest::newRow("blank point group") << QStringList{QStringLiteral("pointGroupCBox=0")}
                                       << QStringLiteral("pointGroupCBox")
                                       << QStringLiteral("no point group is chosen");
    QTest::newRow("no lattice entry") << QStringList{QStringLiteral("laticeTypeCBox=-1")}
                                      << QStringLiteral("laticeTypeCBox")
                                      << QStringLiteral("no lattice type is chosen");
  }

  void refusedOnRun() {
    QFETCH(QStringList, changes);
    QFETCH(QString, marked);
    QFETCH(QString, named);
    ScratchWindow s;
    s.open();
    for (const QString &change : changes)
      apply(s, change);
    s.widget<QPushButton>("runBtn")->click();
    QVERIFY(!s.window().engineRunner().isRunning());  // refused at once: no engine was started
    // The comparison is with the start-up bytes: a refused Run does not even rewrite the file in
    // its own spelling.
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), QByteArray(kDefaultInput));
    // "invalid" is a dynamic property. One that was never set reads as false, so the check after
    // the mending accepts a mark that was cleared as well as one that was removed.
    QVERIFY(s.widget<QWidget>(marked.toLatin1().constData())->property("invalid").toBool());
    const QString status = s.window().statusBar()->currentMessage();
    QVERIFY2(status.startsWith(QStringLiteral("Run refused: ")), qPrintable(status));
    QVERIFY2(status.contains(named), qPrintable(status));
    // Mended, the mark goes and Run writes the record.
    apply(s, QStringLiteral("aLineEdit=5.476"));
    // These steps restore each field that some row spoils, so one sequence serves all rows; for
    // the other fields it sets the value they already have. A new row that spoils another field
    // needs its own line here.
    apply(s, QStringLiteral("nMaxLineEdit=20"));
    apply(s, QStringLiteral("huMinLineEdit=0"));
    apply(s, QStringLiteral("toleranceLineEdit=0.5"));
    apply(s, QStringLiteral("lwMaxLineEdit=1"));
    apply(s, QStringLiteral("cLineEdit=4.427"));
    apply(s, QStringLiteral("pointGroupCBox=16"));
    apply(s, QStringLiteral("laticeTypeCBox=1"));
    // Checked before the second click: the mark must go as soon as the field is mended, not at the
    // next Run.
    QVERIFY(!s.widget<QWidget>(marked.toLatin1().constData())->property("invalid").toBool());
    s.widget<QPushButton>("runBtn")->click();
    // Asked right after the click, before the event loop can report an end, so it shows that this
    // time an engine was started.
    QVERIFY(s.window().engineRunner().isRunning());
    QVERIFY(s.waitForRunEnd(10000));
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), "Chrysoberyl\n" + kDefaultRecord);
  }

  // A form as built (no radio button checked) cannot run until a kind of twin is chosen.
  void noKindOfTwinIsRefused() {
    ScratchWindow s;
    writeFile(s.path(QStringLiteral("INPUT.IN")), "T\n");
    s.open();
    // The answer has to be lined up before the click, because the question comes up while Run is
    // being handled.
    s.answer({1});  // the one-line file: replace it with the form's record
    s.widget<QPushButton>("runBtn")->click();
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), QByteArray("T\n"));
    // The other fields of this form are empty as well, so a refusal alone would prove little. The
    // mark on the radio button shows that the kind of twin was found to be open.
    QVERIFY(s.widget<QRadioButton>("reflexioTwinRBtn")->property("invalid").toBool());
    QVERIFY(s.window().statusBar()->currentMessage().startsWith(QStringLiteral("Run refused: ")));
  }

  // The form holds only which button is checked, not the number it came from. A third value of -1
  // therefore checks the rotation button and goes back to the file as 1.
  void negativeThirdValueIsRunAsRotation() {
    ScratchWindow s;
    writeFile(s.path(QStringLiteral("INPUT.IN")),
              "Axes\n16 1 -1 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5\n");
    s.open();
    s.widget<QPushButton>("runBtn")->click();
    QVERIFY(s.waitForRunEnd(10000));
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))),
             QByteArray("Axes\n16 1 1 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n"));
  }

  // The written text reads back to the typed value: checked against the C library's own reading
  // in single precision, the engine's precision, on texts of every form a field accepts.
  void writtenRealsReadBackToTheTypedValue() {
    // Includes both decimal signs, both spellings of the exponent, needless zeros, signs, a
    // leading and a trailing point, and 3.4e38, just under the largest single precision value.
    const char *const texts[] = {"5.476",     "7,126",   "90.",      "0.",      "+120",
                                 "-0.5",      ".25",     "5.4761234", "123.4567", "1234567",
                                 "0.0000001", "1e-5",    "2.5E+3",   "007.500", "-0,000125",
                                 "99999.95",  "57.29578", "3.4e38"};
    for (const char *text : texts) {
      const FieldReading reading = readField(ValueKind::Real, QString::fromLatin1(text));
      // recordText is empty for a refused text, and the lines below dereference it, so this check
      // has to come first.
      QVERIFY2(reading.recordText, text);
      QString typed = QString::fromLatin1(text);
      // strtof in the C locale stops at a comma: "7,126" would read as 7 and the expected value
      // would be wrong.
      typed.replace(QLatin1Char(','), QLatin1Char('.'));
      const float expected = std::strtof(typed.toLatin1().constData(), nullptr);
      const float written = std::strtof(reading.recordText->toLatin1().constData(), nullptr);
      // For two floats QCOMPARE allows a small relative difference. At zero this leaves no room,
      // so "0." has to come back as exactly 0.
      QCOMPARE(written, expected);
      QVERIFY2(!reading.recordText->contains(QLatin1Char(',')), text);
    }
  }

  // The examples the project ships sit beside the programs of the build tree (as in an installed
  // copy); one goes into the form, and Save then asks for a file name of its own.
  void examples() {
    const QStringList inputs = exampleInputs(QFileInfo(QStringLiteral(DRAVO_ENGINE_PATH)).path());
    // Expects one input for each directory under examples, so a new example whose input is not
    // found beside the programs fails here. Without NoDotAndDotDot the count would be two too
    // high.
    QCOMPARE(inputs.size(), QDir(QStringLiteral(DRAVO_SOURCE_DIR "/examples")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    // value(0) gives an empty string when nothing matches, which the next line reports; at(0)
    // would stop the program instead.
    const QString baveno = inputs.filter(QStringLiteral("/orthoclase-baveno/")).value(0);
    QVERIFY(!baveno.isEmpty());
    ScratchWindow s;
    s.open();
    QVERIFY(s.window().openExample(baveno));
    QCOMPARE(s.widget<QComboBox>("pointGroupCBox")->currentText(), QStringLiteral("9  12/m1"));
    QCOMPARE(s.widget<QLineEdit>("betaLineEdit")->text(), QStringLiteral("116.01"));
    // The empty source path is what makes Save ask for a name, so the shipped example cannot be
    // overwritten by it. Opening an example also leaves INPUT.IN as it was.
    QVERIFY(s.window().inputModel().sourcePath().isEmpty());
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), QByteArray(kDefaultInput));
  }

  // Ctrl+S writes the form to the file it came from; Save As makes the new file the source.
  void saveAndSaveAs() {
    ScratchWindow s;
    s.open();
    const QString mine = s.path(QStringLiteral("mine.in"));
    writeFile(mine, "Mine\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5\n");
    QVERIFY(s.window().openInputFile(mine));
    QCOMPARE(s.widget<QLineEdit>("titleLineEdit")->text(), QStringLiteral("Mine"));
    apply(s, QStringLiteral("aLineEdit=5,5"));
    QVERIFY(s.window().saveInput());
    // Saving writes the whole record anew: besides the changed 5.5, the untouched 90. and 0. come
    // out as 90 and 0.
    QCOMPARE(readFile(mine), QByteArray("Mine\n16 1 0 5.5 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n"));
    // Save goes to the file that was opened and not to the working input, which only Run writes in
    // these tests.
    QCOMPARE(readFile(s.path(QStringLiteral("INPUT.IN"))), QByteArray(kDefaultInput));
    const QString other = s.path(QStringLiteral("other.in"));
    QVERIFY(s.window().saveInputAs(other));
    QCOMPARE(s.window().inputModel().sourcePath(), other);
    // A file the form cannot show is replaced only with consent.
    const QByteArray two = "Two\n16 1 0 5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5\n16 1 0 5 5 4 90 90 90 0 0 1 1 1 1 20 0 6 0.5\n";
    // Two records of 19 values each: a valid input file, but more than the one record the form can
    // hold.
    writeFile(other, two);
    QVERIFY(s.window().openInputFile(other));
    // The answers are used up in order, one for each question. The first saveInput() must return
    // false and leave both records in place; only the second may replace them.
    s.answer({1, 0});  // Cancel, then Replace it
    QVERIFY(!s.window().saveInput());
    QCOMPARE(readFile(other), two);
    QVERIFY(s.window().saveInput());
    // (Three lines: the title is not taken either; the form keeps its own.)
    QCOMPARE(readFile(other), QByteArray("Mine\n16 1 0 5.5 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n"));
  }
};

// The class is defined in this source file alone, so the test program gets it through this
// function and owns the object it returns. Because Q_OBJECT stands in a source file, the moc
// output is included below.
std::unique_ptr<QObject> makeInputFileTest() { return std::make_unique<TestInputFile>(); }

#include "test_input_file.moc"
