// Start and Exit lines of a traced game operation, written through the view.
#pragma once

#include <string_view>

#include "plimo/engine/game.h"

namespace plimo::engine {

class MethodTrace {
 public:
  MethodTrace(GameView& view, std::string_view method) : view_(view), method_(method) {
    view_.TraceMethod(method_, true);
  }
  ~MethodTrace() { view_.TraceMethod(method_, false); }
  MethodTrace(const MethodTrace&) = delete;
  MethodTrace& operator=(const MethodTrace&) = delete;

 private:
  GameView& view_;
  std::string_view method_;
};

}  // namespace plimo::engine
