// A client for the service tests: distinct scores, posts with extra header fields, from a chosen
// loopback address (all of 127.0.0.0/8 is this machine), and reading metrics.
#pragma once

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plimo/online/score_code.h"
#include "plimo/online/score_form.h"
#include "raw_http.h"

namespace plimo::testing {

// Score number n: its own player and time.
inline std::string ServiceScoreBody(int n) {
  char id[8];
  std::snprintf(id, sizeof id, "V%05d", n);
  online::ScoreForm f;
  f.code = online::FormatScoreCode(30000u + static_cast<uint32_t>(n) * 17u % 70000u,
                                   {2025, 4, 1 + n % 28, n % 24, n % 60, 9}, false, n % 10);
  f.sex = 2;
  f.playerId = id;
  f.name = std::string("Service ") + id;
  f.mail = "v@example.org";
  return online::BuildScoreForm(f, 1252);
}

// A POST as the game sends it (HTTP/1.0, the connection closes after), with `extraHeaders`
// ("Name: value\r\n" each), from `from`.
inline RawReply PostFormFrom(const std::string& from, int port, const std::string& body,
                             const std::string& extraHeaders = "") {
  return RawExchange(port,
                     "POST /ktw/regscore.cgi HTTP/1.0\r\nHost: 127.0.0.1\r\nUser-Agent: plimo\r\n" + extraHeaders +
                         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
                     from);
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text of the files once `what` is in one of them, or after 5 s: a request is logged once its
// answer is written, which may be a moment after the client read it.
inline std::string LogsOnceTheyHold(const std::vector<std::string>& paths, const std::string& what) {
  std::string all;
  for (int i = 0; i < 250; ++i) {
    all.clear();
    for (const std::string& p : paths) all += ReadWholeFile(p);
    if (all.find(what) != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return all;
}

// The value of one sample line of a metrics text ("name{labels}"), or -1 when it is not there.
inline double MetricValue(const std::string& text, const std::string& series) {
  const std::string start = series + " ";
  for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
    if (at == 0 || text[at - 1] == '\n') return std::stod(text.substr(at + start.size()));
  }
  return -1;
}

}  // namespace plimo::testing
