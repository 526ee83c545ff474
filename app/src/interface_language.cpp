#include "interface_language.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <optional>

namespace plimo::app {
namespace {

constexpr uint16_t kPrimaryLanguageMask = 0x03FF;
constexpr uint16_t kPrimaryJapanese = 0x11;

// Proportional Japanese faces, first found first taken: the fixed-width faces of the same families
// would make Latin text look like a terminal's.
const QStringList kJapaneseFaces{QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                                 QStringLiteral("Noto Sans JP"), QStringLiteral("VL PGothic")};

}  // namespace

void UseInterfaceLanguage(uint16_t resourceLanguage) {
  static std::unique_ptr<QTranslator> translator;
  static std::optional<QFont> systemFont;
  if (!systemFont) systemFont = QApplication::font();
  if (translator) {
    QCoreApplication::removeTranslator(translator.get());
    translator.reset();
  }
  QApplication::setFont(*systemFont);
  if ((resourceLanguage & kPrimaryLanguageMask) != kPrimaryJapanese) return;

  auto japanese = std::make_unique<QTranslator>();
  // Without the translations installed, Qt's dialogs simply stay in English.
  if (japanese->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(japanese.get());
    translator = std::move(japanese);
  }
  QFont font = *systemFont;
  QStringList faces = kJapaneseFaces;
  faces << systemFont->families();
  font.setFamilies(faces);
  QApplication::setFont(font);
}

}  // namespace plimo::app
