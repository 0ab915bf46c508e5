// The form of the configuration tab as the view of the input model: validators and help, the
// point groups under their crystal systems and the lattice types, each entry carrying its code,
// the widgets filled from the model and every change read back into it, a key a field does not
// take said beside it, and the marking of values that keep the record from running.
#ifndef DRAVO_FRONTEND_PANELS_FORM_PANEL_H
#define DRAVO_FRONTEND_PANELS_FORM_PANEL_H

#include <QObject>

#include <array>
#include <vector>

#include "model/input_text.h"

class InputModel;
class QComboBox;
class QLineEdit;

namespace Ui {
class dravolimetry_GUI;
}

class FormPanel : public QObject {
  Q_OBJECT

public:
  // ui: the form; model: the input it shows and edits.
  FormPanel(Ui::dravolimetry_GUI *ui, InputModel *model, QObject *parent = nullptr);

  // The form as the widgets hold it.
  FormRecord form() const;
  // The form differs from what was last put into it or saved from it.
  bool edited() const;
  // The form as it is now counts as saved.
  void markSaved() { saved_ = form(); }
  // Marks the values at fault, with the way to mend each in its tooltip.
  void mark(const std::vector<FieldProblem> &problems);

  // The code of the list's entry (IGROUP, LATT), -1 for none; and the entry of a code.
  static int codeOf(const QComboBox *list);
  static void selectCode(QComboBox *list, int code);

private:
  void setUpValidators();
  void setUpLists();
  void setUpToolTips();
  void connectForm();
  void showForm();
  std::array<QLineEdit *, 16> fieldEdits() const;

  Ui::dravolimetry_GUI *ui_;
  InputModel *model_;
  bool showing_ = false;  // the widgets are being filled from the model
  FormRecord saved_;      // the form as last filled from a file or saved
};

#endif
