// A modal Qt dialog laid out from a dialog template of the resources.
#pragma once

#include <QDialog>
#include <map>

#include "plimo/platform/resource_module.h"

namespace plimo::app {

class TemplateDialog final : public QDialog {
 public:
  TemplateDialog(QWidget* parent, const platform::DialogTemplate& dialog);

  // The control with that id, nullptr when the template has none.
  QWidget* Control(int id) const;

 private:
  std::map<int, QWidget*> controls_;
};

}  // namespace plimo::app
