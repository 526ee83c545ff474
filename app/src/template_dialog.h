// A modal Qt dialog laid out from a dialog template of the resources.
#pragma once

#include <QDialog>
#include <map>
#include <span>

#include "plimo/platform/resource_module.h"

namespace plimo::app {

class TemplateDialog final : public QDialog {
 public:
  TemplateDialog(QWidget* parent, const platform::DialogTemplate& dialog);

  // The control with that id, nullptr when the template has none.
  QWidget* Control(int id) const;

  // The position of the first checked radio button among ids, -1 when none is checked.
  int RadioIndex(std::span<const int> ids) const;
  // Checks the button at position index of ids (none when index is out of range).
  void CheckRadio(std::span<const int> ids, int index);

 private:
  std::map<int, QWidget*> controls_;
};

}  // namespace plimo::app
