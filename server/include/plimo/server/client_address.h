// Who sent a request: the peer of the connection, or, behind a proxy we trust, the address that
// proxy reports in X-Forwarded-For.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plimo::server {

// An IPv4 or IPv6 address; IPv4 is kept as its IPv4-mapped IPv6 form, so both compare alike.
struct IpAddress {
  std::array<uint8_t, 16> bytes{};
  bool v4 = false;

  // "192.0.2.7", "2001:db8::1", "::ffff:192.0.2.7" (taken as 192.0.2.7), "[2001:db8::1]";
  // nullopt for anything else.
  static std::optional<IpAddress> Parse(std::string_view text);
  std::string Text() const;  // canonical form: "192.0.2.7", "2001:db8::1"
  friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

// An address or a network ("192.0.2.0/24", "2001:db8::/32").
struct IpNetwork {
  IpAddress base;
  int prefixBits = 128;  // counted on the 128-bit form
  static std::optional<IpNetwork> Parse(std::string_view text);
  bool Contains(const IpAddress& address) const;
};

class TrustedProxies {
 public:
  TrustedProxies() = default;
  // "ADDR[,ADDR...]", each an address or a network; nullopt and `error` on a bad entry.
  static std::optional<TrustedProxies> Parse(std::string_view list, std::string& error);
  bool Empty() const { return networks_.empty(); }
  bool Trusts(const IpAddress& address) const;

 private:
  std::vector<IpNetwork> networks_;
};

// The client a request stands for. Without a trusted peer, the peer itself: a header anybody can
// write proves nothing. From a trusted peer, X-Forwarded-For (all its headers joined by commas, in
// order) is read from the right, each proxy having appended the address it saw: the first address
// that is not a trusted proxy is the client. An entry that is not an address stops the walk at the
// proxy that passed it on. The result is canonical address text, or `peer` as given when the peer
// itself is no address.
std::string ResolveClientAddress(std::string_view peer, std::string_view forwardedFor, const TrustedProxies& trusted);

}  // namespace plimo::server
