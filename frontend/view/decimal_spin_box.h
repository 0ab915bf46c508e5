// A spin box of decimals that reads a decimal comma as a point, as the form's fields do, in
// whatever locale: "1,5" is one and a half, never fifteen.
#ifndef DRAVO_FRONTEND_VIEW_DECIMAL_SPIN_BOX_H
#define DRAVO_FRONTEND_VIEW_DECIMAL_SPIN_BOX_H

#include <QDoubleSpinBox>

class DecimalSpinBox : public QDoubleSpinBox {
  Q_OBJECT

public:
  explicit DecimalSpinBox(QWidget *parent = nullptr);
  QValidator::State validate(QString &text, int &position) const override;
  double valueFromText(const QString &text) const override;
};

#endif
