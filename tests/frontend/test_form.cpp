// The window as the user sees it before any input is loaded: sizes, tabs, every cell of the input
// form with its text, the two lists and the validators. Expectations are copied by hand from the
// form's description, independently of the .ui file.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QValidator>
#include <QtTest>

#include "frontend_test_support.h"

namespace {

// The expected place of one widget, which the tests look up by its object name. No row span is
// stored, because gridCells() compares it with 1 for each entry.
struct Cell {
  const char *name;
  int row, column, columnSpan;
  // An empty string differs from nullptr here: label_4 carries "" and is compared as a label
  // without text, while nullptr marks an input, which toolTips() then expects to have a tool tip.
  const char *text;  // label or button text; nullptr for line edits and lists
};

// Every widget of the grid with its cell (rows and columns from 0).
const Cell kCells[] = {
    {"label", 0, 0, 1, "Title"},
    {"titleLineEdit", 0, 1, 8, nullptr},
    {"label_2", 1, 0, 1, "Point Group"},
    {"pointGroupCBox", 1, 1, 3, nullptr},
    {"labelx", 2, 0, 1, "Latice type"},
    {"laticeTypeCBox", 2, 1, 3, nullptr},
    {"label_5", 4, 0, 1, "a"}, {"aLineEdit", 4, 1, 1, nullptr}, {"label_30", 4, 2, 1, "Å"},
    {"label_6", 4, 3, 1, "b"}, {"bLineEdit", 4, 4, 1, nullptr}, {"label_31", 4, 5, 1, "Å"},
    {"label_7", 4, 6, 1, "c"}, {"cLineEdit", 4, 7, 1, nullptr}, {"label_24", 4, 8, 1, "Å"},
    {"label_8", 5, 0, 1, "α"}, {"alphaLineEdit", 5, 1, 1, nullptr}, {"label_25", 5, 2, 1, "°"},
    {"label_10", 5, 3, 1, "β"}, {"betaLineEdit", 5, 4, 1, nullptr}, {"label_26", 5, 5, 1, "°"},
    {"label_9", 5, 6, 1, "γ"}, {"gammaLineEdit", 5, 7, 1, nullptr}, {"label_16", 5, 8, 1, "°"},
    {"label_11", 6, 0, 1, "h min / u min"}, {"huMinLineEdit", 6, 1, 1, nullptr},
    {"label_18", 6, 3, 1, "k min / v min"}, {"kvMinLineEdit", 6, 4, 1, nullptr},
    {"label_20", 6, 6, 1, "l min / w min"}, {"lwMinLineEdit", 6, 7, 1, nullptr},
    {"label_17", 7, 0, 1, "h max / u max"}, {"huMaxLineEdit", 7, 1, 1, nullptr},
    {"label_19", 7, 3, 1, "k max / v max"}, {"kvMaxLineEdit", 7, 4, 1, nullptr},
    {"label_21", 7, 6, 1, "l max / w max"}, {"lwMaxLineEdit", 7, 7, 1, nullptr},
    {"label_13", 8, 0, 1, "n max"}, {"nMaxLineEdit", 8, 1, 1, nullptr},
    {"label_12", 9, 0, 1, "ωLL"}, {"omegaLLLineEdit", 9, 1, 1, nullptr},
    {"label_27", 9, 2, 1, "°"},
    {"label_15", 9, 3, 1, "ωUL"}, {"omegaULLineEdit", 9, 4, 1, nullptr},
    {"label_28", 9, 5, 1, "°"},
    {"label_14", 10, 0, 4, "Tolerance on pseudo-symmetry"},
    {"toleranceLineEdit", 10, 4, 1, nullptr}, {"label_29", 10, 5, 1, "Å"},
    {"label_4", 11, 0, 5, ""},
    {"runBtn", 12, 4, 5, "Run"},
};

// The position in this list is the number the input record stores as its first value, so the order
// matters as much as the texts. "12/m1" is at 9 and "mmm" at 16, counting the blank entry as 0;
// the last, "m-3m", is at 53.
const char *const kPointGroups[] = {
    " ", "1", "-1", "121", "112", "211", "1m1", "11m", "m11", "12/m1", "112/m", "2/m11", "222",
    "mm2", "m2m", "2mm", "mmm", "4", "-4", "4/m", "422", "4mm", "-42m", "-4m2", "4/mmm",
    "3 (hexagonal axes)", "3 (rhombohedral axes)", "-3 (hexagonal axes)",
    "-3 (rhombohedral axes)", "32 (hexagonal axes)", "32 (rhombohedral axes)", "321", "312",
    "3m (hexagonal axes)", "3m (rhombohedral axes)", "3m1", "31m", "-3m (hexagonal axes)",
    "-3m (rhombohedral axes)", "-3m1", "-31m", "6", "-6", "6/m", "622", "6mm", "-6m2", "-62m",
    "6/mmm", "23", "m-3", "432", "-43m", "m-3m"};

// Positions are again the record's numbers, here for its second value: P is 1, R(obv) is 3, C is 7
// and R(rev), the last, is 8. Position 0 is the blank entry.
const char *const kLattices[] = {" ", "P", "I", "R(obv)", "F", "A", "B", "C", "R(rev)"};

// These nine fields share one set of validator expectations. A new real field has to be added here
// to be covered by validators().
const char *const kRealFields[] = {"aLineEdit",       "bLineEdit",       "cLineEdit",
                                   "alphaLineEdit",   "betaLineEdit",    "gammaLineEdit",
                                   "omegaLLLineEdit", "omegaULLineEdit", "toleranceLineEdit"};
// nMaxLineEdit holds a whole number too but is left out, because it refuses zero and negative
// numbers, which these six accept.
const char *const kIndexFields[] = {"huMinLineEdit", "huMaxLineEdit", "kvMinLineEdit",
                                    "kvMaxLineEdit", "lwMinLineEdit", "lwMaxLineEdit"};

// validate() takes the text and the cursor position by non-const reference, so both need to be
// local variables. Any change the validator makes to them is dropped; only the state is returned.
QValidator::State check(const QValidator *validator, const char *text) {
  QString input = QString::fromUtf8(text);
  int pos = 0;
  return validator->validate(input, pos);
}

}  // namespace

// Each test opens a ScratchWindow of its own and shares nothing but the constant tables above, so
// the tests can run in any order or alone.
class TestForm : public QObject {
  Q_OBJECT

private slots:
  void windowAndTabs() {
    ScratchWindow s;
    dravolimetry_GUI &w = s.open();
    QCOMPARE(w.objectName(), QStringLiteral("dravolimetry_GUI"));
    QCOMPARE(w.windowTitle(), QStringLiteral("dravolimetryGUI v1.01"));
    QCOMPARE(w.size(), QSize(1210, 700));
    QCOMPARE(w.minimumSize(), QSize(860, 700));
    // 16777215 is Qt's own upper limit for a widget's side, so this says that the window has no
    // maximum size of its own.
    QCOMPARE(w.maximumSize(), QSize(16777215, 16777215));
    QCOMPARE(w.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(w.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    auto *tabs = s.widget<QTabWidget>("tabWidget");
    QVERIFY(tabs);
    // indexOf() gives -1 for a widget outside the layout, so this one comparison checks both that
    // the tabs belong to the central layout and that they come first in it.
    QCOMPARE(w.centralWidget()->layout()->indexOf(tabs), 0);
    // The three tabs of the first version, then the results.
    QCOMPARE(tabs->count(), 5);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Configuration"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Dravolimetry log"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Output.out"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("Twin laws"));
    QCOMPARE(tabs->tabText(4), QStringLiteral("Plot"));
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(tabs->styleSheet().contains(QStringLiteral("12pt \"Calibri\"")));

    auto *cons = s.widget<QTextEdit>("consTEdit");
    auto *report = s.widget<QTextEdit>("outputTEdit");
    QVERIFY(cons && report);
    // The test asks for an ancestor, not for the direct parent, so the text fields may sit inside
    // further containers on their pages. What counts is that the log is on page 1 and the report
    // on page 2.
    QVERIFY(tabs->widget(1)->isAncestorOf(cons));
    QVERIFY(tabs->widget(2)->isAncestorOf(report));
    QVERIFY(cons->isReadOnly());
    QVERIFY(report->isReadOnly());
    // font() returns the family that was asked for, not the one the system substitutes, so this
    // holds on machines without Consolas as well.
    QCOMPARE(cons->font().family(), QStringLiteral("Consolas"));
    QCOMPARE(cons->font().pointSize(), 10);
    QVERIFY(cons->styleSheet().contains(QStringLiteral("background-color: rgb(0, 0, 0)")));
    QVERIFY(cons->styleSheet().contains(QStringLiteral("color: rgb(255, 255, 255)")));
    QCOMPARE(cons->toPlainText(), QString());
    // The log is still empty, but its first block already carries a character format of 16 points,
    // apart from the widget's own 10. An empty document has one block, so firstBlock() is valid
    // here.
    QCOMPARE(cons->document()->firstBlock().charFormat().fontPointSize(), 16.0);
    QVERIFY(report->styleSheet().contains(QStringLiteral("10pt \"Consolas\"")));
  }

  // Compares the form with kCells in both directions: each entry must be found at its cell, and
  // the final count shows that the grid holds nothing the table leaves out.
  void gridCells() {
    ScratchWindow s;
    s.open();
    auto *grid = s.widget<QGridLayout>("gridLayout");
    QVERIFY(grid);
    QVERIFY(s.widget<QTabWidget>("tabWidget")->widget(0)->isAncestorOf(
        s.widget<QWidget>("titleLineEdit")));
    // Counts the table entries found, for the comparison with the grid's own count at the end.
    int placed = 0;
    for (const Cell &cell : kCells) {
      QWidget *item = s.widget<QWidget>(cell.name);
      QVERIFY2(item, cell.name);
      // indexOf() sees just the grid's direct items. A widget inside a nested layout gives -1,
      // which is why the two radio buttons are not in kCells and are checked separately below.
      const int index = grid->indexOf(item);
      QVERIFY2(index >= 0, cell.name);
      int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
      grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
      QCOMPARE(row, cell.row);
      QCOMPARE(column, cell.column);
      QCOMPARE(rowSpan, 1);
      QCOMPARE(columnSpan, cell.columnSpan);
      // The type of the widget decides what is compared. Labels and the button must show the
      // table's text; for anything else the table must hold nullptr, so a line edit listed with a
      // text by mistake fails as well.
      if (auto *label = qobject_cast<QLabel *>(item))
        QCOMPARE(label->text(), QString::fromUtf8(cell.text));
      else if (auto *button = qobject_cast<QPushButton *>(item))
        QCOMPARE(button->text(), QString::fromUtf8(cell.text));
      else
        QVERIFY2(!cell.text, cell.name);
      ++placed;
    }
    // Row 3: the two radio buttons share one vertical layout spanning columns 1 to 3.
    auto *reflexion = s.widget<QRadioButton>("reflexioTwinRBtn");
    auto *rotation = s.widget<QRadioButton>("rotatioTwinRBtn");
    QVERIFY(reflexion && rotation);
    QCOMPARE(reflexion->text(), QStringLiteral("Reflexion twin"));
    QCOMPARE(rotation->text(), QStringLiteral("Rotation twin"));
    // The item at this cell is a layout and not a widget, so its layout() must be non-null before
    // the buttons are looked up in it.
    QLayoutItem *radios = grid->itemAtPosition(3, 1);
    QVERIFY(radios && radios->layout());
    QCOMPARE(radios->layout()->count(), 2);
    QCOMPARE(radios->layout()->indexOf(reflexion), 0);
    QCOMPARE(radios->layout()->indexOf(rotation), 1);
    // The one extra item is the radio buttons' layout: 49 table entries give a grid count of 50. A
    // widget added to the form without an entry in kCells fails here.
    QCOMPARE(grid->count(), placed + 1);
    QVERIFY(s.widget<QLabel>("label_14")->wordWrap());
    // Masking with the flag leaves the vertical part of the alignment out of the check.
    QVERIFY(s.widget<QLabel>("label_2")->alignment() & Qt::AlignRight);
  }

  // The counts are compared before the texts, since a failed comparison ends the test; the loops
  // then stay inside both the lists and the tables. A new entry needs both the table and the
  // literal count changed.
  void lists() {
    ScratchWindow s;
    s.open();
    auto *groups = s.widget<QComboBox>("pointGroupCBox");
    auto *lattices = s.widget<QComboBox>("laticeTypeCBox");
    QCOMPARE(groups->count(), 54);
    for (int k = 0; k < 54; ++k)
      QCOMPARE(groups->itemText(k), QString::fromLatin1(kPointGroups[k]));
    QCOMPARE(lattices->count(), 9);
    for (int k = 0; k < 9; ++k)
      QCOMPARE(lattices->itemText(k), QString::fromLatin1(kLattices[k]));
  }

  // The validators guard what is typed. A line edit refuses a keystroke that makes its text
  // Invalid, lets Intermediate stand during typing, and does not apply the validator to setText().
  void validators() {
    ScratchWindow s;
    s.open();
    // Reals: a decimal point or a decimal comma, whatever the locale.
    for (const char *name : kRealFields) {
      const QValidator *v = s.widget<QLineEdit>(name)->validator();
      QVERIFY2(v, name);
      QCOMPARE(check(v, "5.476"), QValidator::Acceptable);
      QCOMPARE(check(v, "7,126"), QValidator::Acceptable);
      QCOMPARE(check(v, "-0.5"), QValidator::Acceptable);
      QCOMPARE(check(v, "+3"), QValidator::Acceptable);
      QCOMPARE(check(v, ".5"), QValidator::Acceptable);
      QCOMPARE(check(v, "90."), QValidator::Intermediate);  // allowed while typing
      QCOMPARE(check(v, "1e5"), QValidator::Invalid);
      QCOMPARE(check(v, "abc"), QValidator::Invalid);
      QCOMPARE(check(v, "1.2.3"), QValidator::Invalid);
      // Point and comma are both decimal signs, and a number may hold one of them once. The comma
      // is therefore no thousands separator: "1,2.3" is refused just like "1.2.3".
      QCOMPARE(check(v, "1,2.3"), QValidator::Invalid);
    }
    // Index bounds: whole numbers only.
    for (const char *name : kIndexFields) {
      const QValidator *v = s.widget<QLineEdit>(name)->validator();
      QVERIFY2(v, name);
      QCOMPARE(check(v, "0"), QValidator::Acceptable);
      QCOMPARE(check(v, "-3"), QValidator::Acceptable);
      QCOMPARE(check(v, "+12"), QValidator::Acceptable);
      QCOMPARE(check(v, "1.5"), QValidator::Invalid);
      QCOMPARE(check(v, "1,5"), QValidator::Invalid);
      QCOMPARE(check(v, "x"), QValidator::Invalid);
    }
    // The range starts at 1. "0" is Invalid and not Intermediate, so it cannot even be typed as a
    // first digit.
    const QValidator *n = s.widget<QLineEdit>("nMaxLineEdit")->validator();
    QVERIFY(n);
    QCOMPARE(check(n, "20"), QValidator::Acceptable);
    QCOMPARE(check(n, "105"), QValidator::Acceptable);
    QCOMPARE(check(n, "0"), QValidator::Invalid);
    QCOMPARE(check(n, "-3"), QValidator::Invalid);
    QCOMPARE(check(n, "2.5"), QValidator::Invalid);
    // The title is free text, so it must have no validator at all.
    QVERIFY(!s.widget<QLineEdit>("titleLineEdit")->validator());
  }

  // Every value of the form has its help.
  void toolTips() {
    ScratchWindow s;
    s.open();
    for (const Cell &cell : kCells) {
      if (cell.text)
        continue;  // labels and the button
      QVERIFY2(!s.widget<QWidget>(cell.name)->toolTip().isEmpty(), cell.name);
    }
    QVERIFY(s.widget<QWidget>("reflexioTwinRBtn")->toolTip().contains(QStringLiteral("planes")));
    QVERIFY(s.widget<QWidget>("pointGroupCBox")->toolTip().contains(QStringLiteral("unique axis")));
    QVERIFY(s.widget<QWidget>("pointGroupCBox")->toolTip().contains(QStringLiteral("rhombohedral")));
    QVERIFY(s.widget<QWidget>("pointGroupCBox")->toolTip().contains(QStringLiteral("tetragonal P, I")));
    QVERIFY(s.widget<QWidget>("omegaLLLineEdit")->toolTip().startsWith(QStringLiteral("ωLL")));
    // The loop skips the button because its entry has a text, so its tool tip needs this check of
    // its own.
    QVERIFY(!s.widget<QWidget>("runBtn")->toolTip().isEmpty());
  }

  // The keys of the menus.
  void shortcuts() {
    ScratchWindow s;
    s.open();
    QStringList keys;
    // Key and menu text are joined into one string, so a shortcut that moved to another action is
    // noticed. toString() uses the portable form by default, which makes "Ctrl+R" read the same on
    // each platform.
    for (const QAction *action : s.window().findChildren<QAction *>())
      if (!action->shortcut().isEmpty())
        keys.append(action->shortcut().toString() + QLatin1Char('=') + action->text());
    for (const char *expected : {"Ctrl+R=&Run", "Esc=&Stop", "Ctrl+O=&Open input file...",
                                 "Ctrl+S=&Save input", "Ctrl+Shift+S=Save input &as..."})
      QVERIFY2(keys.contains(QString::fromLatin1(expected)), qPrintable(keys.join(QLatin1Char(' '))));
    // The second pass takes in the actions without a shortcut, which the first one filtered out.
    QStringList entries;
    for (const QAction *action : s.window().findChildren<QAction *>())
      entries.append(action->text());
    for (const char *expected : {"Import &CIF...", "Save &report as...", "Export twin laws as CSV...",
                                 "Export twin laws as CIF..."})
      QVERIFY2(entries.contains(QString::fromLatin1(expected)), expected);
    // The working directory is in the status bar.
    QVERIFY(s.widget<QLabel>("workDirLabel")->text().contains(QDir::toNativeSeparators(s.path(QString()).chopped(1))));
  }
};

// The class is local to this source file, so callers get it as a plain QObject and own it.
std::unique_ptr<QObject> makeFormTest() { return std::make_unique<TestForm>(); }

#include "test_form.moc"
