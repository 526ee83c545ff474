// Message boxes behind an interface, so tests can answer them without a window blocking.
#pragma once

#include <QString>

class QWidget;

namespace plimo::platform::qt {

enum class MessageIcon { Information, Warning, Stop, Question };

enum class MessageButtons { Ok, OkCancel, YesNo, RetryCancel };

// The button the user chose.
enum class MessageResult { Ok, Cancel, Yes, No, Retry };

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual MessageResult Show(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
                             MessageButtons buttons = MessageButtons::Ok) = 0;
};

// Modal QMessageBox.
class QtMessagePresenter final : public MessagePresenter {
 public:
  MessageResult Show(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
                     MessageButtons buttons) override;
};

}  // namespace plimo::platform::qt
