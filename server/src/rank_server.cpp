#include "plimo/server/rank_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string_view>
#include <thread>

#include "plimo/server/pages.h"
#include "plimo/server/score_form.h"

namespace plimo::server {
namespace {

constexpr const char* kPlainText = "text/plain; charset=utf-8";
constexpr const char* kHtml = "text/html; charset=utf-8";

// The library's listen backlog is small; many players connecting at once would wait for SYN
// retries. A second listen() on the bound socket raises the backlog.
class Listener : public httplib::Server {
 public:
  void RaiseBacklog() { ::listen(svr_sock_, 1024); }
};

// Routes are regular expressions; a configured path is matched literally.
std::string RegexEscape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string UtcNowText() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

void SetReply(httplib::Response& res, int status, std::string_view code, const std::string& text) {
  res.status = status;
  res.set_content(std::string(code) + " " + text, kPlainText);
}

}  // namespace

class RankServer::Impl {
 public:
  Impl(ScoreStore& store, ServerOptions options) : store_(store), options_(std::move(options)) {
    const size_t threads = static_cast<size_t>(std::max(1, options_.threads));
    http_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_.set_payload_max_length(kMaxFormBytes);
    // A body announced above the limit is refused from its header, before any of it is read
    // (the library would first drain it).
    http_.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
      const std::string length = req.get_header_value("Content-Length");
      if (length.empty() || std::strtoull(length.c_str(), nullptr, 10) <= kMaxFormBytes) {
        return httplib::Server::HandlerResponse::Unhandled;
      }
      SetReply(res, 413, reply::kTooLarge, "The form is too large.");
      res.set_header("Connection", "close");
      return httplib::Server::HandlerResponse::Handled;
    });
    http_.set_read_timeout(5, 0);
    http_.set_write_timeout(5, 0);
    http_.set_keep_alive_max_count(20);
    http_.set_keep_alive_timeout(2);

    http_.Post(RegexEscape(options_.cgiPath), [this](const httplib::Request& req, httplib::Response& res) {
      Submit(req, res);
    });
    http_.Get(RegexEscape(options_.rankingPath), [this](const httplib::Request&, httplib::Response& res) {
      const std::optional<std::vector<ScoreEntry>> best = store_.Best(kRankingPlaces);
      const std::optional<int64_t> total = best ? store_.Count() : std::nullopt;
      if (!best || !total) {
        res.status = 503;
        res.set_content(RenderUnavailablePage(), kHtml);
        return;
      }
      res.set_content(RenderRankingPage(*best, *total), kHtml);
    });
    http_.Get(RegexEscape(options_.rankingPath + "aboutrank.html"),
              [page = RenderAboutPage()](const httplib::Request&, httplib::Response& res) {
                res.set_content(page, kHtml);
              });
    http_.set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request& req, httplib::Response& res) {
      if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;  // a refusal of ours
      Error(req, res);
      return httplib::Server::HandlerResponse::Handled;
    }));
    http_.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      SetReply(res, 500, reply::kUnavailable, "The server failed. Please try again later.");
    });
    if (options_.logRequests) {
      http_.set_logger([](const httplib::Request& req, const httplib::Response& res) { Log(req, res); });
    }
  }

  int Bind() {
    int port = options_.port;
    if (port == 0) {
      port = http_.bind_to_any_port(options_.host);
    } else if (!http_.bind_to_port(options_.host, port)) {
      port = -1;
    }
    if (port > 0) http_.RaiseBacklog();
    return port;
  }

  bool Run() {
    {
      std::lock_guard lock(stateMutex_);
      if (stopRequested_) return true;
      started_ = true;
    }
    const bool served = http_.listen_after_bind();
    finished_ = true;
    return served;
  }

  // The library ignores a stop that comes before its serving loop runs, so a stop right after
  // Run began waits for the loop first.
  void Stop() {
    {
      std::lock_guard lock(stateMutex_);
      stopRequested_ = true;
      if (!started_) return;
    }
    while (!http_.is_running() && !finished_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http_.stop();
  }

 private:
  void Submit(const httplib::Request& req, httplib::Response& res) {
    const FormCheck check = CheckScoreForm(req.body, static_cast<int64_t>(std::time(nullptr)));
    if (!check.ok) {
      SetReply(res, check.status == reply::kTooLarge ? 413 : 400, check.status, check.reason);
      return;
    }
    ScoreEntry entry = check.entry;
    entry.receivedUtc = UtcNowText();
    switch (store_.Add(entry)) {
      case AddResult::kStored:
        SetReply(res, 200, reply::kAccepted,
                 "Thank you! Your time " + FormatScoreTime(entry.timeMs) + " is now in the world ranking.");
        break;
      case AddResult::kRepeat:
        SetReply(res, 200, reply::kAccepted,
                 "This score (" + FormatScoreTime(entry.timeMs) + ") was registered before.");
        break;
      case AddResult::kUnavailable:
        SetReply(res, 503, reply::kUnavailable,
                 "The ranking cannot store scores at the moment. Please send it again later.");
        break;
    }
  }

  // Answers of the HTTP layer itself (no route, body too large, broken request). The game
  // reads any answer as the server's reply, so none may start like an acceptance.
  void Error(const httplib::Request& req, httplib::Response& res) const {
    if (res.status == 413) {
      SetReply(res, 413, reply::kTooLarge, "The form is too large.");
    } else if (res.status == 404 && req.method == "GET") {
      res.set_content(RenderNotFoundPage(), kHtml);
    } else if (res.status == 404) {
      res.set_content("Not found.", kPlainText);
    } else {
      SetReply(res, res.status, reply::kMalformed, "The request is malformed.");
    }
  }

  static void Log(const httplib::Request& req, const httplib::Response& res) {
    auto field = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
    std::string line = UtcNowText() + " " + field(req.remote_addr) + " " + field(req.method) + " " + field(req.path) + " " +
                       std::to_string(res.status) + " in " + std::to_string(req.body.size()) + "B out " +
                       std::to_string(res.body.size()) + "B";
    if (req.method == "POST" && res.body.size() >= 2) line += " reply " + res.body.substr(0, 2);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }

  ScoreStore& store_;
  ServerOptions options_;
  Listener http_;
  std::mutex stateMutex_;
  bool stopRequested_ = false;
  bool started_ = false;
  std::atomic<bool> finished_{false};
};

RankServer::RankServer(ScoreStore& store, ServerOptions options)
    : impl_(std::make_unique<Impl>(store, std::move(options))) {}
RankServer::~RankServer() = default;
int RankServer::Bind() { return impl_->Bind(); }
bool RankServer::Run() { return impl_->Run(); }
void RankServer::Stop() { impl_->Stop(); }

}  // namespace plimo::server
