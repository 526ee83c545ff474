// The Japanese dialogs laid out by the window's own template code: every text must fit the control
// that shows it with the fonts this machine has. With PLIMO_SHOT_DIR set, each dialog is also saved
// as a picture there, for a person to look at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "plimo/platform/resource_module.h"
#include "template_dialog.h"

namespace plimo::app {
namespace {

QString Shown(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove('&');
  text.replace(QChar(1), '&');
  return text;
}

TEST(JapaneseDialogs, EveryTextFitsItsControl) {
  platform::ResourceModule japanese;
  ASSERT_EQ(japanese.LoadFile(PLIMO_LANGUAGE_JA), 0u);
  const QString shots = qEnvironmentVariable("PLIMO_SHOT_DIR");
  for (const uint16_t id : {uint16_t{109}, uint16_t{110}, uint16_t{111}, uint16_t{112}, uint16_t{1100}}) {
    const auto dialog = japanese.LoadDialog(id);
    ASSERT_TRUE(dialog) << id;
    TemplateDialog box(nullptr, *dialog);
    box.ensurePolished();
    for (const QLabel* label : box.findChildren<QLabel*>()) {
      const QFontMetrics fm(label->font());
      EXPECT_LE(fm.horizontalAdvance(label->text()) + 2 * label->frameWidth(), label->width())
          << id << ": " << label->text().toStdString();
    }
    for (const QAbstractButton* button : box.findChildren<QAbstractButton*>()) {
      // A push button's hint has a style minimum; check boxes and radio buttons add their mark.
      const QFontMetrics fm(button->font());
      const int needed = qobject_cast<const QPushButton*>(button) ? fm.horizontalAdvance(Shown(button->text())) + 8
                                                                  : button->sizeHint().width();
      EXPECT_LE(needed, button->width()) << id << ": " << button->text().toStdString();
    }
    for (const QGroupBox* group : box.findChildren<QGroupBox*>()) {
      const QFontMetrics fm(group->font());
      EXPECT_LE(fm.horizontalAdvance(Shown(group->title())) + 16, group->width()) << id << ": "
                                                                                 << group->title().toStdString();
    }
    if (!shots.isEmpty()) {
      box.show();
      box.grab().save(QDir(shots).filePath(QStringLiteral("dialog-%1.png").arg(id)));
      box.hide();
    }
  }
}

}  // namespace
}  // namespace plimo::app
