/*
 * Formats seconds as a tab, a mark or a space, then minutes and two-digit seconds. For example, 75
 * gives 1' 15''.
 */
#include <cstdio>

#include "plimo/engine/game.h"

namespace plimo::engine {

std::string FormatTimeText(uint32_t seconds, bool marked) {
  char text[48];
  std::snprintf(text, sizeof text, marked ? "\t*%u' %02u''" : "\t %u' %02u''", seconds / 60, seconds % 60);
  return text;
}

}  // namespace plimo::engine
