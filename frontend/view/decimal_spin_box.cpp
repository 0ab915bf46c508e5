// The decimal comma of the spin box.
#include "view/decimal_spin_box.h"

#include <QLocale>

DecimalSpinBox::DecimalSpinBox(QWidget *parent) : QDoubleSpinBox(parent) {
  // Figures written with a point and no group separator, as in the report.
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  setLocale(c);
}

QValidator::State DecimalSpinBox::validate(QString &text, int &position) const {
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  return QDoubleSpinBox::validate(text, position);
}

double DecimalSpinBox::valueFromText(const QString &text) const {
  QString point = text;
  return QDoubleSpinBox::valueFromText(point.replace(QLatin1Char(','), QLatin1Char('.')));
}
