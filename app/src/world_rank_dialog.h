// The score submission dialog (template 1100): its set-up from the stored identity, its OK with
// the entry checks and the exchange, and command 3 opening the page that explains the ranking.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "plimo/online/entry_rules.h"
#include "template_dialog.h"

class QUrl;

namespace plimo::platform {
class HttpPoster;
}
namespace plimo::platform::qt {
class MessagePresenter;
}

namespace plimo::app {

struct AppContext;

struct WorldRankDialogServices {
  platform::qt::MessagePresenter* messages = nullptr;
  platform::HttpPoster* poster = nullptr;
  std::function<void(const QUrl&)> openUrl;
};

class CWorldRankDlg {
 public:
  static constexpr int kCmdAboutRank = 3;

  CWorldRankDlg(QWidget* owner, const platform::DialogTemplate& dialog, AppContext& context,
                WorldRankDialogServices services);

  // Runs the dialog modally; QDialog::Accepted only after a reply was received.
  int DoModal();

  // Handlers, reachable by tests.
  void OnInitDialog();
  void OnOK();
  void OnCommand(int id);

  QWidget* Control(int id) const { return dialog_.Control(id); }

  int32_t ScoreTimeMs = 0;
  std::string ScoreCode;
  online::EntryTexts Entry;  // sex and the texts, UTF-8
  bool ReplyReceived = false;
  std::string ServerReply;   // bytes of the code page
  int32_t InetError = 0;

 private:
  void PutTexts();
  void TakeTexts();
  void LimitText(int id, size_t limit);
  void NoteRefused(int fieldId, int noteId);
  void ShowMessage(const QString& text);

  TemplateDialog dialog_;
  AppContext& context_;
  WorldRankDialogServices services_;
  uint32_t codePage_;
};

}  // namespace plimo::app
