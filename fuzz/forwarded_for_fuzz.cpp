// X-Forwarded-For as a client or a front sends it, and a --trust-proxy list. Input: the peer on
// the first line, the header after it. The client found is the peer, or an address that the
// header holds; always canonical address text, never anything a client wrote around it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "plimo/server/client_address.h"

using namespace plimo::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string_view peer = input.substr(0, newline);
  const std::string_view header = newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);

  std::string error;
  (void)TrustedProxies::Parse(input, error);  // any text: a list or a message, never a crash
  const std::optional<TrustedProxies> trusted = TrustedProxies::Parse("127.0.0.0/8,::1,10.0.0.0/8", error);
  FUZZ_CHECK(trusted.has_value());

  const std::string client = ResolveClientAddress(peer, header, *trusted);
  const std::optional<IpAddress> peerAddress = IpAddress::Parse(peer);
  if (!peerAddress) {
    FUZZ_CHECK(client == peer);
    return 0;
  }
  const std::optional<IpAddress> parsed = IpAddress::Parse(client);
  FUZZ_CHECK(parsed.has_value() && parsed->Text() == client);
  FUZZ_CHECK(client.find_first_of(", \t\r\n[]") == std::string::npos);
  // Only a trusted peer's header is read.
  if (!trusted->Trusts(*peerAddress)) FUZZ_CHECK(client == peerAddress->Text());
  return 0;
}
