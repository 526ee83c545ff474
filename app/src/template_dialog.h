// A modal Qt dialog laid out from a dialog template of the resources.
#pragma once

#include <QDialog>
#include <functional>
#include <map>

#include "plimo/platform/resource_module.h"

namespace plimo::app {

class TemplateDialog final : public QDialog {
 public:
  TemplateDialog(QWidget* parent, const platform::DialogTemplate& dialog);

  // The control with that id, nullptr when the template has none.
  QWidget* Control(int id) const;

  // OK (button 1 or Enter) runs handler instead of closing; the handler closes with done().
  void SetOkHandler(std::function<void()> handler) { okHandler_ = std::move(handler); }
  // Esc and a close request do nothing; the dialog is left only through its own buttons.
  void SetCancelIgnored(bool ignored) { cancelIgnored_ = ignored; }

  void accept() override;
  void reject() override;

 private:
  std::map<int, QWidget*> controls_;
  std::function<void()> okHandler_;
  bool cancelIgnored_ = false;
};

}  // namespace plimo::app
