/*
 * Forwards the context's lookups to the platform's current resource module; a missing string
 * becomes an empty QString.
 */
#include "plimo/app/app_context.h"

namespace plimo::app {

QString AppContext::String(int id) const {
  // Ids are narrowed to 16 bits; the text is read as UTF-8.
  const auto text = platform::LoadString(static_cast<uint16_t>(id));
  return text ? QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())) : QString();
}

std::optional<platform::Menu> AppContext::Menu(int id) const { return platform::LoadMenu(static_cast<uint16_t>(id)); }

std::optional<platform::DialogTemplate> AppContext::Dialog(int id) const {
  return platform::LoadDialog(static_cast<uint16_t>(id));
}

}  // namespace plimo::app
