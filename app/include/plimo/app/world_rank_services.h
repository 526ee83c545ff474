// What the world ranking needs from outside the window; tests replace each piece.
#pragma once

#include <functional>

class QUrl;

namespace plimo::platform {
class HttpPoster;
}

namespace plimo::app {

struct WorldRankServices {
  // The HTTP layer of the exchange; null: libcurl.
  platform::HttpPoster* poster = nullptr;
  // Opens a web page in the desktop's browser; empty: QDesktopServices.
  std::function<void(const QUrl&)> openUrl;
};

}  // namespace plimo::app
