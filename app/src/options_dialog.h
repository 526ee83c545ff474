// Tools > Options: the dialog of template 111 over the options rules.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "plimo/platform/resource_module.h"
#include "plimo/settings/options.h"
#include "template_dialog.h"

class QLabel;
class QLineEdit;

namespace plimo::platform::qt {
class MessagePresenter;
class FileChooser;
class ColorChooser;
}  // namespace plimo::platform::qt

namespace plimo::app {

struct OptionsDialogServices {
  platform::qt::MessagePresenter* messages = nullptr;
  platform::qt::FileChooser* files = nullptr;
  platform::qt::ColorChooser* colors = nullptr;
  std::function<QString(int)> text;  // a string of the current resource module
  QString caption;                   // the application title, for message boxes
  settings::WallpaperFileCheck wallpaperOk;
  settings::RankFileCheck readRankFile;
};

class OptionsDialog {
 public:
  // Control ids of the template.
  enum Control : int {
    kWallNone = 1010, kWallAlways = 1011, kWallAtCompletion = 1012, kWallFile = 1013, kWallBrowse = 1025,
    kRankFile = 1015, kRankBrowse = 1016, kMaxRecords = 1026, kAboutMaxRecords = 1032,
    kTypeI = 1019, kTypeII = 1020, kTypeAuto = 1021,
    kWallColor = 1029, kWallColorBrowse = 1017, kLineColor = 1030, kLineColorBrowse = 1018,
    kMenuPopup = 1036, kSavePosition = 1031, kWallStretch = 1022, kUpsideDown = 1037, kNoBeep = 1038,
    kDealClearable = 1400,
  };

  OptionsDialog(QWidget* parent, const platform::DialogTemplate& dialog, const settings::Settings& current,
                OptionsDialogServices services);

  // Runs modally; true on OK, when the settings have taken the form over.
  bool Run(settings::Settings& s);
  uint32_t OptionChanges() const { return changes_; }

  TemplateDialog& Dialog() { return dialog_; }
  QWidget* Control(int id) const { return dialog_.Control(id); }
  // The form as the controls hold it now.
  settings::OptionsForm Form() const;

 private:
  void OnInitDialog(const settings::Settings& s);
  void OnOK();
  void OnWallModeClicked();
  void OnRankTextChanged(const QString& text);
  void OnAboutMaxRecords();
  void OnBrowseWallFile();
  void OnBrowseRankFile();
  void OnBrowseColor(uint32_t& working, int swatch);
  void PaintSwatch(int swatch, uint32_t colorRef);
  void RefuseIn(int editId);
  QLineEdit* Edit(int id) const;
  bool Checked(int id) const;
  // A path as the dialog opened with it: the text shown and the stored bytes.
  struct ShownPath {
    QString text;
    std::string bytes;
  };
  std::string PathIn(int id, const ShownPath& shown) const;

  TemplateDialog dialog_;
  OptionsDialogServices services_;
  settings::Settings* target_ = nullptr;
  ShownPath wallFileShown_;
  ShownPath rankFileShown_;
  uint32_t workingBack_ = 0;
  uint32_t workingLine_ = 0;
  uint32_t changes_ = 0;
};

}  // namespace plimo::app
