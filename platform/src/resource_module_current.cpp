/*
 * Holds a process-wide pointer to the current ResourceModule and forwards the free load functions
 * to it, each returning nullopt while none is set. The module is not owned and must stay alive
 * while it is current.
 */
#include "plimo/platform/resource_module.h"

namespace plimo::platform {
namespace {

// The process's current resource module; window thread only, like every resource lookup.
const ResourceModule* g_currentModule = nullptr;

}  // namespace

const ResourceModule* CurrentResourceModule() { return g_currentModule; }

// Returns the previous module so a caller can restore it after a temporary switch; nullptr clears
// the current module.
const ResourceModule* SetCurrentResourceModule(const ResourceModule* module) {
  const ResourceModule* previous = g_currentModule;
  g_currentModule = module;
  return previous;
}

std::optional<std::string> LoadString(uint16_t id) {
  return g_currentModule ? g_currentModule->LoadString(id) : std::nullopt;
}

std::optional<std::vector<uint8_t>> LoadBitmap(uint16_t id) {
  return g_currentModule ? g_currentModule->LoadBitmap(id) : std::nullopt;
}

std::optional<std::vector<uint8_t>> LoadIcon(uint16_t id) {
  return g_currentModule ? g_currentModule->LoadIcon(id) : std::nullopt;
}

std::optional<Menu> LoadMenu(uint16_t id) { return g_currentModule ? g_currentModule->LoadMenu(id) : std::nullopt; }

std::optional<DialogTemplate> LoadDialog(uint16_t id) {
  return g_currentModule ? g_currentModule->LoadDialog(id) : std::nullopt;
}

}  // namespace plimo::platform
