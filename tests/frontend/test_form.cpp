// The window as the user sees it before any input is loaded: sizes, tabs, the panes, the input
// form (every value with its label, in reading order, visible and usable at the window's
// smallest size), the two lists and the validators. Expectations are copied by hand from the
// form's description, independently of the .ui file.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QListView>
#include <QPlainTextEdit>
#include <QValidator>
#include <QStandardItemModel>
#include <QtTest>

#include <algorithm>
#include <utility>

#include "frontend_test_support.h"
#include "panels/report_panel.h"

namespace {

// A value of the form, the label before it that names it and the unit after it (none: nullptr).
struct Field {
  const char *name;
  const char *label;
  const char *labelText;
  const char *unit;
  const char *unitText;
};

// The values in reading order (left to right, then line by line), the kind of twin apart.
const Field kFields[] = {
    {"titleLineEdit", "label", "Title", nullptr, nullptr},
    {"pointGroupCBox", "label_2", "Point Group", nullptr, nullptr},
    {"laticeTypeCBox", "labelx", "Latice type", nullptr, nullptr},
    {"aLineEdit", "label_5", "a", "label_30", "Å"},
    {"bLineEdit", "label_6", "b", "label_31", "Å"},
    {"cLineEdit", "label_7", "c", "label_24", "Å"},
    {"alphaLineEdit", "label_8", "α", "label_25", "°"},
    {"betaLineEdit", "label_10", "β", "label_26", "°"},
    {"gammaLineEdit", "label_9", "γ", "label_16", "°"},
    {"huMinLineEdit", "label_11", "h min / u min", nullptr, nullptr},
    {"kvMinLineEdit", "label_18", "k min / v min", nullptr, nullptr},
    {"lwMinLineEdit", "label_20", "l min / w min", nullptr, nullptr},
    {"huMaxLineEdit", "label_17", "h max / u max", nullptr, nullptr},
    {"kvMaxLineEdit", "label_19", "k max / v max", nullptr, nullptr},
    {"lwMaxLineEdit", "label_21", "l max / w max", nullptr, nullptr},
    {"nMaxLineEdit", "label_13", "n max", nullptr, nullptr},
    {"omegaLLLineEdit", "label_12", "ωLL", "label_27", "°"},
    {"omegaULLineEdit", "label_15", "ωUL", "label_28", "°"},
    {"toleranceLineEdit", "label_14", "Tolerance on pseudo-symmetry", "label_29", "Å"},
};

// Where a widget lies on the form's page.
QRect onPage(const QWidget *page, const QWidget *w) {
  return QRect(w->mapTo(page, QPoint(0, 0)), w->size());
}

// Two boxes on one line of the form: their heights overlap.
bool sameLine(const QRect &a, const QRect &b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

// a comes before b when reading: left of it on the same line, or on a line below.
bool readsBefore(const QRect &a, const QRect &b) {
  return sameLine(a, b) ? a.right() < b.left() : a.bottom() < b.top();
}

// The lightness (0..255) of the darkest and of the lightest pixel of an image.
std::pair<int, int> lightnessRange(const QImage &image) {
  int darkest = 255, lightest = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      darkest = std::min(darkest, qGray(image.pixel(x, y)));
      lightest = std::max(lightest, qGray(image.pixel(x, y)));
    }
  return {darkest, lightest};
}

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
    auto *tabs = s.widget<QTabWidget>("tabWidget");
    QVERIFY(tabs);
    QCOMPARE(w.centralWidget()->layout()->indexOf(tabs), 0);
    // The three tabs of the first version, then the results.
    QCOMPARE(tabs->count(), 5);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Configuration"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Dravolimetry log"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Output.out"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("Twin laws"));
    QCOMPARE(tabs->tabText(4), QStringLiteral("Plot"));
    QCOMPARE(tabs->currentIndex(), 0);

    auto *cons = s.widget<QPlainTextEdit>("consTEdit");
    auto *report = s.widget<QListView>("outputTEdit");
    QVERIFY(cons && report);
    QVERIFY(tabs->widget(1)->isAncestorOf(cons));
    QVERIFY(tabs->widget(2)->isAncestorOf(report));
    QVERIFY(cons->isReadOnly());
    QCOMPARE(report->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(cons->toPlainText(), QString());
  }

  // The report and the engine's console are columns of figures: both panes show them in a font
  // whose characters all have one width. The console is light text on a dark ground.
  void panesShowColumns() {
    ScratchWindow s;
    dravolimetry_GUI &w = s.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *tabs = s.widget<QTabWidget>("tabWidget");
    auto *cons = s.widget<QPlainTextEdit>("consTEdit");
    auto *report = s.widget<QListView>("outputTEdit");
    cons->setPlainText(QStringLiteral("iiiiiiiiii\nWWWWWWWWWW\n  24.612        0.000"));
    w.reportPanel().showText(QStringLiteral("iiiiiiiiii\nWWWWWWWWWW\n  24.612        0.000"));
    for (QWidget *pane : {static_cast<QWidget *>(cons), static_cast<QWidget *>(report)}) {
      tabs->setCurrentIndex(pane == cons ? 1 : 2);
      const QFont font = pane == cons ? cons->document()->defaultFont() : report->font();
      const QFontMetrics metrics(font);
      QVERIFY2(QFontInfo(font).fixedPitch(), qPrintable(pane->objectName()));
      QCOMPARE(metrics.horizontalAdvance(QStringLiteral("iiiiiiiiii")),
               metrics.horizontalAdvance(QStringLiteral("WWWWWWWWWW")));
    }
    // Below the text only ground; over the first line, ground and the lightest text.
    tabs->setCurrentIndex(1);
    QWidget *view = cons->viewport();
    const QRect firstLine = cons->cursorRect(QTextCursor(cons->document()));
    const auto ground = lightnessRange(view->grab(QRect(0, view->height() - 20, view->width(), 20)).toImage());
    const auto text = lightnessRange(view->grab(QRect(0, firstLine.top(), view->width(), firstLine.height())).toImage());
    QVERIFY2(ground.second < 40, qPrintable(QString::number(ground.second)));
    QVERIFY2(text.first < 40 && text.second > 200, qPrintable(QStringLiteral("%1 %2").arg(text.first).arg(text.second)));
  }

  // Every value of the form with the label that names it before it and its unit after it, in
  // reading order, none hidden or overlapping another, at the window's first size and at its
  // smallest; Run below them all.
  void formReadsInOrder() {
    ScratchWindow s;
    dravolimetry_GUI &w = s.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget *page = s.widget<QTabWidget>("tabWidget")->widget(0);
    for (const QSize size : {QSize(1210, 700), w.minimumSize()}) {
      w.resize(size);
      QTRY_COMPARE(w.size(), size);
      QApplication::processEvents();
      const QString at = QStringLiteral(" at %1 x %2").arg(size.width()).arg(size.height());
      QList<QWidget *> seen;
      const auto place = [&](QWidget *item, const char *name) {
        QVERIFY2(item, name);
        QVERIFY2(item->isVisible() && page->isAncestorOf(item), qPrintable(name + at));
        QVERIFY2(page->rect().contains(onPage(page, item)), qPrintable(name + at));
        QVERIFY2(!item->size().isEmpty(), qPrintable(name + at));
        for (QWidget *other : seen)
          QVERIFY2(!onPage(page, item).intersects(onPage(page, other)),
                   qPrintable(name + QStringLiteral(" overlaps ") + other->objectName() + at));
        seen.append(item);
      };
      QRect previous;
      for (const Field &f : kFields) {
        auto *field = s.widget<QWidget>(f.name);
        auto *label = s.widget<QLabel>(f.label);
        place(field, f.name);
        place(label, f.label);
        QCOMPARE(label->text(), QString::fromUtf8(f.labelText));
        const QRect box = onPage(page, field);
        QVERIFY2(sameLine(onPage(page, label), box) && readsBefore(onPage(page, label), box),
                 qPrintable(QString::fromLatin1(f.label) + at));
        if (f.unit) {
          auto *unit = s.widget<QLabel>(f.unit);
          place(unit, f.unit);
          QCOMPARE(unit->text(), QString::fromUtf8(f.unitText));
          QVERIFY2(sameLine(box, onPage(page, unit)) && readsBefore(box, onPage(page, unit)),
                   qPrintable(QString::fromLatin1(f.unit) + at));
        }
        if (!previous.isNull())
          QVERIFY2(readsBefore(previous, onPage(page, label)), qPrintable(QString::fromLatin1(f.name) + at));
        previous = box;
      }
      // The kind of twin: two buttons one above the other, between the lattice and the cell.
      auto *reflexion = s.widget<QRadioButton>("reflexioTwinRBtn");
      auto *rotation = s.widget<QRadioButton>("rotatioTwinRBtn");
      place(reflexion, "reflexioTwinRBtn");
      place(rotation, "rotatioTwinRBtn");
      QVERIFY(onPage(page, reflexion).bottom() < onPage(page, rotation).top());
      QVERIFY(onPage(page, s.widget<QWidget>("laticeTypeCBox")).bottom() < onPage(page, reflexion).top());
      QVERIFY(onPage(page, rotation).bottom() < onPage(page, s.widget<QWidget>("aLineEdit")).top());
      auto *run = s.widget<QPushButton>("runBtn");
      place(run, "runBtn");
      QCOMPARE(run->text(), QStringLiteral("Run"));
      for (QWidget *other : seen)
        if (other != run)
          QVERIFY2(onPage(page, other).bottom() < onPage(page, run).top(), qPrintable(other->objectName() + at));
    }
    QCOMPARE(s.widget<QRadioButton>("reflexioTwinRBtn")->text(), QStringLiteral("Reflexion twin"));
    QCOMPARE(s.widget<QRadioButton>("rotatioTwinRBtn")->text(), QStringLiteral("Rotation twin"));
  }

  // The keyboard reaches every value in reading order; the two kinds of twin exclude each other.
  void formIsUsableByKeyboard() {
    ScratchWindow s;
    dravolimetry_GUI &w = s.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *reflexion = s.widget<QRadioButton>("reflexioTwinRBtn");
    auto *rotation = s.widget<QRadioButton>("rotatioTwinRBtn");
    QVERIFY(reflexion->isChecked());  // the default example
    QStringList order;
    for (const Field &f : kFields) {
      order.append(QString::fromLatin1(f.name));
      if (order.last() == QStringLiteral("laticeTypeCBox"))
        order.append(QStringLiteral("reflexioTwinRBtn"));  // the checked one of the two
    }
    s.widget<QWidget>("titleLineEdit")->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), s.widget<QWidget>("titleLineEdit"));
    QStringList reached{QApplication::focusWidget()->objectName()};
    for (int k = 1; k < order.size(); ++k) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      reached.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(reached, order);
    for (const Field &f : kFields) {
      QWidget *field = s.widget<QWidget>(f.name);
      QVERIFY2(field->isEnabled(), f.name);
      if (auto *edit = qobject_cast<QLineEdit *>(field))
        QVERIFY2(!edit->isReadOnly(), f.name);
    }
    QTest::keyClick(s.widget<QWidget>("nMaxLineEdit"), Qt::Key_Backspace);
    QTest::keyClicks(s.widget<QWidget>("nMaxLineEdit"), QStringLiteral("4"));
    QCOMPARE(s.widget<QLineEdit>("nMaxLineEdit")->text(), QStringLiteral("24"));
    rotation->click();
    QVERIFY(rotation->isChecked() && !reflexion->isChecked());
    reflexion->click();
    QVERIFY(reflexion->isChecked() && !rotation->isChecked());
  }

  // The point groups by crystal system under headings that cannot be chosen, each entry with its
  // number and carrying its code; the lattice types without a blank entry.
  void lists() {
    ScratchWindow s;
    s.open();
    auto *groups = s.widget<QComboBox>("pointGroupCBox");
    auto *lattices = s.widget<QComboBox>("laticeTypeCBox");
    const auto *model = qobject_cast<const QStandardItemModel *>(groups->model());
    QVERIFY(model);
    QStringList headings;
    int code = 0;
    for (int k = 0; k < groups->count(); ++k) {
      const QStandardItem *item = model->item(k);
      if (!(item->flags() & Qt::ItemIsSelectable)) {
        headings.append(item->text());
        continue;
      }
      ++code;
      QCOMPARE(item->data(Qt::UserRole).toInt(), code);
      QCOMPARE(item->text(), QStringLiteral("%1  %2").arg(code).arg(QString::fromLatin1(kPointGroups[code])));
    }
    QCOMPARE(code, 53);
    QCOMPARE(headings, (QStringList{"Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal",
                                    "Trigonal", "Hexagonal", "Cubic"}));
    // The headings stand before the first group of their system.
    QCOMPARE(groups->itemText(groups->findData(12) - 1), QStringLiteral("Orthorhombic"));
    QCOMPARE(groups->itemText(groups->findData(49) - 1), QStringLiteral("Cubic"));
    QCOMPARE(lattices->count(), 8);
    for (int k = 0; k < 8; ++k) {
      QCOMPARE(lattices->itemText(k), QString::fromLatin1(kLattices[k + 1]));
      QCOMPARE(lattices->itemData(k).toInt(), k + 1);
    }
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
    for (const Field &f : kFields)
      QVERIFY2(!s.widget<QWidget>(f.name)->toolTip().isEmpty(), f.name);
    QVERIFY(s.widget<QWidget>("reflexioTwinRBtn")->toolTip().contains(QStringLiteral("planes")));
    QVERIFY(s.widget<QWidget>("pointGroupCBox")->toolTip().contains(QStringLiteral("unique axis")));
    QVERIFY(s.widget<QWidget>("pointGroupCBox")->toolTip().contains(QStringLiteral("rhombohedral")));
    QVERIFY(s.widget<QWidget>("pointGroupCBox")->toolTip().contains(QStringLiteral("tetragonal P, I")));
    QVERIFY(s.widget<QWidget>("omegaLLLineEdit")->toolTip().startsWith(QStringLiteral("ωLL")));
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
