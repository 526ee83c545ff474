// Qt's own dialogs speak the string table's language: under the Japanese table no standard button
// of the file choosers, the colour chooser, a Yes/No question or the Options dialog keeps its
// English text, and the interface font is a proportional Japanese face. With PLIMO_SHOT_DIR set,
// each dialog is also saved as a picture there, for a person to look at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <set>

#include "interface_language.h"
#include "plimo/platform/resource_module.h"
#include "template_dialog.h"

namespace plimo::app {
namespace {

constexpr uint16_t kJapanese = 0x0411;
constexpr uint16_t kEnglish = 0x0409;

// Standard button texts as Qt writes them in English, mnemonics removed. "OK" is Japanese too.
const std::set<QString> kEnglishButtons{"Yes", "No", "Cancel", "Save", "Open", "Close", "Apply", "Retry",
                                        "Abort", "Ignore", "Help", "Reset", "Discard", "Yes to All",
                                        "No to All", "Choose", "Pick Screen Color", "Add to Custom Colors",
                                        "Restore Defaults"};

QString Plain(QString text) { return text.remove('&'); }

// The texts of the dialog's buttons that are still English.
std::vector<std::string> EnglishButtons(const QWidget& dialog) {
  std::vector<std::string> english;
  for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(&dialog) || b->text().isEmpty()) continue;
    if (kEnglishButtons.count(Plain(b->text()))) english.push_back(b->text().toStdString());
  }
  return english;
}

void Shoot(QWidget& dialog, const char* name) {
  const QString shots = qEnvironmentVariable("PLIMO_SHOT_DIR");
  if (shots.isEmpty()) return;
  dialog.show();
  QApplication::processEvents();
  dialog.grab().save(QDir(shots).filePath(QStringLiteral("qt-ja-%1.png").arg(QLatin1String(name))));
  dialog.hide();
}

class InterfaceLanguage : public ::testing::Test {
 protected:
  void TearDown() override { UseInterfaceLanguage(kEnglish); }
};

TEST_F(InterfaceLanguage, JapaneseTableLeavesNoEnglishInStandardButtons) {
  UseInterfaceLanguage(kJapanese);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
  };
  const Case cases[] = {
      {"save-chooser",
       [] {
         auto d = std::make_unique<QFileDialog>(nullptr, "保存");
         d->setOption(QFileDialog::DontUseNativeDialog);
         d->setAcceptMode(QFileDialog::AcceptSave);
         return d;
       }},
      {"open-chooser",
       [] {
         auto d = std::make_unique<QFileDialog>(nullptr, "開く");
         d->setOption(QFileDialog::DontUseNativeDialog);
         return d;
       }},
      {"colour-chooser",
       [] {
         auto d = std::make_unique<QColorDialog>();
         d->setOption(QColorDialog::DontUseNativeDialog);
         return std::unique_ptr<QDialog>(std::move(d));
       }},
      {"yes-no",
       [] {
         auto d = std::make_unique<QMessageBox>(QMessageBox::Question, "Plimo", "新しいゲームを始めますか?",
                                                QMessageBox::Yes | QMessageBox::No);
         return std::unique_ptr<QDialog>(std::move(d));
       }},
      {"retry-cancel",
       [] {
         auto d = std::make_unique<QMessageBox>(QMessageBox::Critical, "Plimo", "ランキングファイルにアクセスできません。",
                                                QMessageBox::Retry | QMessageBox::Cancel);
         return std::unique_ptr<QDialog>(std::move(d));
       }},
      {"options",
       [] {
         platform::ResourceModule japanese;
         EXPECT_EQ(japanese.LoadFile(PLIMO_LANGUAGE_JA), 0u);
         const auto options = japanese.LoadDialog(111);
         return options ? std::unique_ptr<QDialog>(std::make_unique<TemplateDialog>(nullptr, *options)) : nullptr;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto dialog = c.make();
    ASSERT_NE(dialog, nullptr);
    dialog->ensurePolished();
    EXPECT_EQ(EnglishButtons(*dialog), std::vector<std::string>{});
    Shoot(*dialog, c.name);
  }
}

TEST_F(InterfaceLanguage, JapaneseTableTakesAProportionalJapaneseFont) {
  UseInterfaceLanguage(kJapanese);
  const QFontInfo japanese(QApplication::font());
  EXPECT_FALSE(japanese.fixedPitch()) << japanese.family().toStdString();
  EXPECT_TRUE(japanese.family().contains("PGothic") || japanese.family().contains("CJK"))
      << japanese.family().toStdString();
  // Proportional: an "i" is narrower than an "M".
  const QFontMetrics fm(QApplication::font());
  EXPECT_LT(fm.horizontalAdvance('i'), fm.horizontalAdvance('M'));
}

TEST_F(InterfaceLanguage, EnglishTableGoesBackToQtsOwnTexts) {
  UseInterfaceLanguage(kJapanese);
  UseInterfaceLanguage(kEnglish);
  QMessageBox box(QMessageBox::Question, "Plimo", "?", QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(Plain(box.button(QMessageBox::Yes)->text()), "Yes");
  EXPECT_EQ(Plain(box.button(QMessageBox::No)->text()), "No");
}

}  // namespace
}  // namespace plimo::app
