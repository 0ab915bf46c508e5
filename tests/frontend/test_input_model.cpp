// The input model on its own: the reading of each field (any locale), the problems it names, the
// INPUT.IN text it writes, files the form cannot show (kept, described, never overwritten without
// consent), and the engine's check of the record on the form.
#include <QDir>
#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

#include "frontend_test_support.h"
#include "model/input_model.h"
#include "model/input_text.h"
#include "model/record_fields.h"

namespace {

// The default example as typed text, built without a file or window. values[k] is item k + 4 of
// the record, so values[0] is a and values[12] is n max, item 16.
FormRecord defaultForm() {
  FormRecord form;
  form.title = QStringLiteral("Chrysoberyl");
  form.pointGroup = 16;
  form.lattice = 1;
  form.kind = TwinKind::Reflexion;
  const char *const values[] = {"5.476", "5.476", "4.427", "90.", "90.", "90.", "0", "0",
                                "3",     "3",     "1",     "1",   "20",  "0.",  "6", "0.5"};
  // The list above must hold at least kTypedValues texts; raising that constant without adding to
  // the list would read past its end.
  for (int k = 0; k < kTypedValues; ++k)
    form.values[k] = QString::fromLatin1(values[k]);
  return form;
}

}  // namespace

// Most tests pair a temporary folder with an engine path that does not exist. No verdict can then
// arrive, and what is seen comes from the model itself; the tests of verdicts name a script or the
// real engine instead.
class TestInputModel : public QObject {
  Q_OBJECT

private slots:
  // Each row expects either a written text or a problem, never both. A plain literal streamed into
  // a row is stored as a QString, which suits these columns.
  void fieldReading_data() {
    QTest::addColumn<bool>("integer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");  // empty: refused
    QTest::addColumn<QString>("problem");
    // A null QString compares equal to an empty one, so it can stand for "no text" as well as "no
    // problem".
    const QString none;
    QTest::newRow("real") << false << "5.476" << "5.476" << none;
    QTest::newRow("decimal comma") << false << "7,126" << "7.126" << none;
    QTest::newRow("blanks around") << false << "  7,126 " << "7.126" << none;
    QTest::newRow("trailing point") << false << "90." << "90" << none;
    QTest::newRow("exponent") << false << "1,5e-3" << "1.5e-3" << none;
    // The sign of a zero is dropped along with the zeros behind the point.
    QTest::newRow("negative zero") << false << "-0.0" << "0" << none;
    QTest::newRow("empty real") << false << "" << none << "is empty";
    QTest::newRow("blank real") << false << "   " << none << "is empty";
    QTest::newRow("letter in a real") << false << "7.1a" << none << "is not a number";
    // Comma and point both count as the decimal sign, so a text may hold only one of them.
    QTest::newRow("two separators") << false << "7,1.2" << none << "is not a number";
    // Group separators are refused, not interpreted: 1.234,5 could otherwise turn into a quite
    // different number without notice.
    QTest::newRow("group separator") << false << "1.234,5" << none << "is not a number";
    QTest::newRow("point only") << false << "." << none << "is not a number";
    // Just above the single precision limit of about 3.4028e38, and so refused although a double
    // could hold it.
    QTest::newRow("beyond float") << false << "4e38" << none << "is too large";
    QTest::newRow("integer") << true << "1000000" << "1000000" << none;
    QTest::newRow("signed integer") << true << "+12" << "12" << none;
    QTest::newRow("leading zeros") << true << "-007" << "-7" << none;
    QTest::newRow("fraction") << true << "1.5" << none << "must be a whole number";
    QTest::newRow("comma in an integer") << true << "1,5" << none << "must be a whole number";
    // The spelling counts here and not the value: 1e6 is a whole number in itself, yet an integer
    // field takes only digits and a sign. The wording differs from that for a fraction.
    QTest::newRow("exponent in an integer") << true << "1e6" << none << "is not a whole number";
    QTest::newRow("empty integer") << true << "" << none << "is empty";
    // 2147483647 is the last value that fits a signed 32-bit integer; the next row is one higher
    // and must be refused.
    QTest::newRow("int32 max") << true << "2147483647" << "2147483647" << none;
    QTest::newRow("beyond int32") << true << "2147483648" << none << "is too large";
  }

  void fieldReading() {
    QFETCH(bool, integer);
    QFETCH(QString, text);
    QFETCH(QString, written);
    QFETCH(QString, problem);
    // The same reading whatever the locale: a German one writes 7,126 itself.
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::French)}) {
      QLocale::setDefault(locale);
      const FieldReading reading = readField(integer ? ValueKind::Integer : ValueKind::Real, text);
      // Set back before the comparisons, because a failing QCOMPARE returns from the function at
      // once and would leave the German or French default to the tests after it.
      QLocale::setDefault(QLocale::c());
      // A refused text has no recordText; value_or turns that into the empty string the row
      // expects.
      QCOMPARE(reading.recordText.value_or(QString()), written);
      QCOMPARE(reading.problem, problem);
    }
  }

  void textOfTheForm() {
    FormRecord form = defaultForm();
    QCOMPARE(inputText(form).value_or(QString()),
             QStringLiteral("Chrysoberyl\n16 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n"));
    form.kind = TwinKind::Rotation;
    form.values[12] = QStringLiteral("1000000");  // n max, once written 1e+06
    form.values[0] = QStringLiteral("7,126");     // a, once written 7126
    QCOMPARE(inputText(form).value_or(QString()),
             QStringLiteral("Chrysoberyl\n16 1 1 7.126 5.476 4.427 90 90 90 0 0 3 3 1 1 1000000 0 6 0.5 \n"));
    // Every problem is named, in record order, and nothing is written.
    form.values[0].clear();
    form.values[12].clear();
    form.pointGroup = 0;
    const std::vector<FieldProblem> problems = formProblems(form);
    // The problems come in the order of the record, whatever order the fields were spoiled in:
    // point group at 1, a at 4, n max at 16 (index 12 + 4).
    QCOMPARE(int(problems.size()), 3);
    QCOMPARE(problems[0].position, 1);
    QCOMPARE(problems[1].position, 4);
    QCOMPARE(problems[1].message, QStringLiteral("a is empty"));
    QCOMPARE(problems[2].position, 16);
    QCOMPARE(problems[2].message, QStringLiteral("n max is empty"));
    // One open problem is enough to withhold the whole text, so a caller cannot get a record with
    // gaps.
    QVERIFY(!inputText(form));
  }

  // A file the form cannot show is kept whole and described record by record.
  void foreignFilesAreDescribed_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("description");
    QTest::newRow("two records")
        << QByteArray("Two records\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5\n"
                      "9 7 1 8.562 12.996 7.193 90 116.01 90 0 0 0 0 1 1 15 0 5 0.5\n")
        << QStringList{QStringLiteral("title: Two records"),
                       QStringLiteral("record 1: 16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5"),
                       QStringLiteral("record 2: 9 7 1 8.562 12.996 7.193 90 116.01 90 0 0 0 0 1 1 15 0 5 0.5")};
    // The lines hold 10 and 11 values. The first 19 make record 1, across the line end, and the 2
    // left over, "16 1", are reported as a rest.
    QTest::newRow("a record and a half over two lines")
        << QByteArray("Split\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0\n0 3 3 1 1 20 0. 6 0.5 16 1\n")
        << QStringList{QStringLiteral("title: Split"),
                       QStringLiteral("record 1: 16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5"),
                       QStringLiteral("then 2 values that make no whole record: 16 1")};
    QTest::newRow("an incomplete record")
        << QByteArray("Short\n16 1 0 5.476\n")
        << QStringList{QStringLiteral("title: Short"),
                       QStringLiteral("then 4 values that make no whole record: 16 1 0 5.476")};
    // A title line without values is told apart from a file with no bytes at all, which the next
    // row covers.
    QTest::newRow("only a title") << QByteArray("Title only\n")
                                  << QStringList{QStringLiteral("title: Title only"),
                                                 QStringLiteral("no record")};
    QTest::newRow("empty") << QByteArray() << QStringList{QStringLiteral("an empty file")};
  }

  void foreignFilesAreDescribed() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, description);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("INPUT.IN")), content);
    // With no engine at this path the description ends with the model's own lines, so the list can
    // be compared whole; foreignFileVerdict() covers the line an engine adds.
    InputModel model(dir.path(), dir.filePath(QStringLiteral("no-engine")));
    model.startUp();
    // foreign() is dereferenced below, so this check also guards the next lines.
    QVERIFY(model.foreign());
    QCOMPARE(model.foreign()->description, description);
    // The bytes are kept exactly as read, since the description alone, with its joined lines,
    // could not restore the file.
    QCOMPARE(model.foreign()->bytes, content);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("INPUT.IN"))), content);
  }

  // The engine's verdict on a file the form cannot show is part of its description.
  void foreignFileVerdict() {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("INPUT.IN")),
              "Two\n16 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5\n"
              "16 3 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5\n");
    InputModel model(dir.path(), QStringLiteral(DRAVO_ENGINE_PATH));
    model.startUp();
    QVERIFY(model.foreign());
    // The verdict is the last line of the description. Only the second record is at fault: its
    // lattice is 3, which does not go with point group 16, while the first has lattice 1 and
    // passes.
    QCOMPARE(model.foreign()->description.last(),
             QStringLiteral("the engine reads 2 record(s); record 2 fails: error 4: record 2: point "
                            "group 16 (mmm) needs a lattice other than R, got R (obverse)"));
  }

  // Saving over a file the form cannot show is the window's question; the model writes only
  // what it is told, whole (never a partial file).
  void saveAndReload() {
    QTemporaryDir dir;
    InputModel model(dir.path(), dir.filePath(QStringLiteral("no-engine")));
    model.startUp();
    // In an empty folder start-up makes the working INPUT.IN, which is then the source until a
    // save elsewhere changes it.
    QCOMPARE(model.sourcePath(), model.workInputPath());
    FormRecord form = model.form();
    form.values[0] = QStringLiteral("5,4761234");
    model.setForm(form);
    const QString other = dir.filePath(QStringLiteral("mine.in"));
    QString error;
    QVERIFY(model.saveForm(other, true, &error));
    QCOMPARE(model.sourcePath(), other);
    QCOMPARE(readFile(other),
             QByteArray("Chrysoberyl\n16 1 0 5.4761234 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n"));
    // A second model reads the file afresh, so the value checked comes from the disk and not from
    // the form still held by the first. It shows the point that was written, not the comma that
    // was typed.
    InputModel again(dir.path(), dir.filePath(QStringLiteral("no-engine")));
    QCOMPARE(again.loadFile(other, true), InputModel::Load::IntoForm);
    QCOMPARE(again.form().values[0], QStringLiteral("5.4761234"));
    form.values[1].clear();
    model.setForm(form);
    // The emptied b makes the form unwritable. The save has to fail before it touches the file,
    // which the comparison below proves by finding the earlier bytes.
    QVERIFY(!model.saveForm(other, true, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(other),
             QByteArray("Chrysoberyl\n16 1 0 5.4761234 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n"));
    QVERIFY(!model.saveForm(dir.filePath(QStringLiteral("no/such/dir/x.in")), true, &error));
  }

  // The engine's verdict marks the value at fault and names it, for the form as it is; a change
  // on the form asks again after a short pause.
  void engineVerdictMarksTheValue() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in engine is a POSIX shell script");
#endif
    QTemporaryDir dir;
    // This window is never opened; it only provides a folder for the engine script and the files
    // the test exchanges with it. The model works in a folder of its own.
    ScratchWindow tools;
    const QString engine = tools.installEngine(QStringLiteral("check-engine.sh"));
    // The answer must be in place before setForm(), because the check starts by itself once the
    // pause is over.
    writeFile(tools.path(QStringLiteral("verdict")),
              R"({"ok": false, "records": 1, "record": 1, "error": 5, "message": "THE LATTICE TYPE IS NOT COMPATIBLE WITH THE POINT GROUP", "position": 2, "field": "LATT", "value": "3"})");
    writeFile(tools.path(QStringLiteral("verdict-status")), "2");
    InputModel model(dir.path(), engine);
    model.startUp();
    // Created after startUp(), so signals sent during start-up are not counted.
    QSignalSpy changed(&model, &InputModel::problemsChanged);
    FormRecord form = model.form();
    form.lattice = 3;
    model.setForm(form);
    // No event loop has run since setForm(), so the delayed check cannot have happened yet.
    // Lattice 3 is a proper entry, hence no problem until the engine objects.
    QVERIFY(model.problems().empty());  // before the pause: only the front end's reading
    // QTRY_VERIFY keeps the event loop running while it waits; the pause and the engine's answer
    // both depend on that.
    QTRY_VERIFY(model.verdictIsCurrent());
    QVERIFY(changed.count() >= 2);
    // The file "checked" holds what the engine was given: the form's changed record with lattice
    // 3, in the spelling a save would use.
    QCOMPARE(readFile(tools.path(QStringLiteral("checked"))),
             QByteArray("Chrysoberyl\n16 3 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 20 0 6 0.5 \n"));
    const std::vector<FieldProblem> problems = model.problems();
    QCOMPARE(int(problems.size()), 1);
    QCOMPARE(problems[0].position, 2);
    // The message joins the form's own name for position 2 with the error number and the text from
    // the engine.
    QCOMPARE(problems[0].message,
             QStringLiteral("lattice type — error 5: THE LATTICE TYPE IS NOT COMPATIBLE WITH THE "
                            "POINT GROUP"));
    // A changed form is no longer judged by the old verdict.
    form.lattice = 1;
    model.setForm(form);
    // The old verdict loses its force inside setForm(), with no wait, so a mark for lattice 3
    // cannot linger on a form that now says 1.
    QVERIFY(!model.verdictIsCurrent());
    QVERIFY(model.problems().empty());
    writeFile(tools.path(QStringLiteral("verdict")),
              R"({"ok": true, "records": 1, "record": null, "error": 0, "message": null, "position": null, "field": null, "value": null})");
    writeFile(tools.path(QStringLiteral("verdict-status")), "0");
    model.checkNow();
    // Unlike the delayed check, checkNow() has its result by the time it returns, so plain QVERIFY
    // is enough here.
    QVERIFY(model.verdictIsCurrent());
    QCOMPARE(model.verdict().state, CheckVerdict::State::Valid);
    QVERIFY(model.problems().empty());
  }

  // The real engine's checks of the record on the form: the value at fault is marked by its
  // position, with the engine's own detail line.
  void realEngineChecks_data() {
    // Each row changes one item of the default form. The position expected in the problem is that
    // same item, or 0 where the engine should accept the record.
    QTest::addColumn<int>("item");      // record position changed
    QTest::addColumn<QString>("value");  // its new text (a list position for items 1 and 2)
    QTest::addColumn<int>("position");   // 0: the record passes
    QTest::addColumn<QString>("message");
    QTest::newRow("passes") << 19 << "0.25" << 0 << QString();
    QTest::newRow("lattice R for mmm") << 2 << "3" << 2
                                       << "lattice type — error 4: record 1: point group 16 (mmm) "
                                          "needs a lattice other than R, got R (obverse)";
    QTest::newRow("gamma 120 for mmm") << 9 << "120" << 9
                                       << "γ — error 5: record 1: point group 16 (mmm) needs ALPHA "
                                          "= BETA = GAMMA = 90, got GAMMA = 120";
    // The default upper limit is 6, so a lower limit of 7 breaks the order of the two. The engine
    // names both, but the mark goes to item 17, the lower one.
    QTest::newRow("omega LL above UL") << 17 << "7" << 17
                                       << "ωLL — error 7: record 1: OMEGA1 7 is above OMEGA2 6";
  }

  void realEngineChecks() {
    QFETCH(int, item);
    QFETCH(QString, value);
    QFETCH(int, position);
    QFETCH(QString, message);
    QTemporaryDir dir;
    InputModel model(dir.path(), QStringLiteral(DRAVO_ENGINE_PATH));
    model.startUp();
    FormRecord form = model.form();
    // Items 1 and 2 are codes with members of their own; the typed texts start at item 4, so
    // gamma, item 9, is values[5]. Item 3, the kind of twin, has no branch: a row using it would
    // index before the start of values.
    if (item == 1)
      form.pointGroup = value.toInt();
    else if (item == 2)
      form.lattice = value.toInt();
    else
      form.values[item - kFirstTypedPosition] = value;
    model.setForm(form);
    model.checkNow();
    QVERIFY(model.verdictIsCurrent());
    const std::vector<FieldProblem> problems = model.problems();
    // A passing record must be judged Valid and not merely show no problems, since an engine that
    // gave no verdict would show none either.
    if (position == 0) {
      QCOMPARE(model.verdict().state, CheckVerdict::State::Valid);
      QVERIFY(problems.empty());
      return;
    }
    QCOMPARE(int(problems.size()), 1);
    QCOMPARE(problems[0].position, position);
    QCOMPARE(problems[0].message, message);
    // The check reads standard input only: the working directory is left as it was.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("INPUT.IN")});
  }

  // An engine without --check gives no verdict and holds nothing up.
  void noVerdictWithoutTheOption() {
    QTemporaryDir dir;
    InputModel model(dir.path(), dir.filePath(QStringLiteral("no-engine")));
    model.startUp();
    model.checkNow();
    QCOMPARE(model.verdict().state, CheckVerdict::State::Unavailable);
    // The reason is kept in the verdict and not among the problems, so the form carries no mark
    // for something the user did not type.
    QVERIFY(!model.verdict().why.isEmpty());
    QVERIFY(model.problems().empty());
  }
};

// Hands the test object to the caller, who owns it; the class itself is known only in this source
// file.
std::unique_ptr<QObject> makeInputModelTest() { return std::make_unique<TestInputModel>(); }

#include "test_input_model.moc"
