/*
 * Parses IPv4 and IPv6 text into one 16-byte form, with IPv4 stored as the mapped ::ffff:a.b.c.d
 * address, so networks of both families compare byte by byte. TrustedProxies holds a list of such
 * networks. ResolveClientAddress uses that list to walk X-Forwarded-For from the right, taking
 * each hop as the client while the current address lies in a listed network.
 */
#include "plimo/server/client_address.h"

#include <arpa/inet.h>

#include <charconv>

namespace plimo::server {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

// Blanks and one pair of brackets are removed first. Text longer than INET6_ADDRSTRLEN cannot be
// an address and is refused before it is copied.
std::optional<IpAddress> IpAddress::Parse(std::string_view text) {
  text = Trim(text);
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  if (text.empty() || text.size() > INET6_ADDRSTRLEN) return std::nullopt;
  const std::string z(text);  // inet_pton wants a terminated string
  IpAddress out;
  in_addr v4{};
  if (::inet_pton(AF_INET, z.c_str(), &v4) == 1) {
    out.bytes[10] = out.bytes[11] = 0xff;
    const auto* b = reinterpret_cast<const uint8_t*>(&v4.s_addr);
    for (int i = 0; i < 4; ++i) out.bytes[12 + i] = b[i];
    out.v4 = true;
    return out;
  }
  in6_addr v6{};
  if (::inet_pton(AF_INET6, z.c_str(), &v6) != 1) return std::nullopt;
  for (int i = 0; i < 16; ++i) out.bytes[i] = v6.s6_addr[i];
  // An IPv4-mapped address is the IPv4 client of a dual-stack socket.
  bool mapped = out.bytes[10] == 0xff && out.bytes[11] == 0xff;
  for (int i = 0; i < 10 && mapped; ++i) mapped = out.bytes[i] == 0;
  out.v4 = mapped;
  return out;
}

std::string IpAddress::Text() const {
  char buf[INET6_ADDRSTRLEN] = {};
  if (v4) {
    ::inet_ntop(AF_INET, bytes.data() + 12, buf, sizeof buf);
  } else {
    ::inet_ntop(AF_INET6, bytes.data(), buf, sizeof buf);
  }
  return buf;
}

std::optional<IpNetwork> IpNetwork::Parse(std::string_view text) {
  text = Trim(text);
  const size_t slash = text.find('/');
  const std::optional<IpAddress> base = IpAddress::Parse(text.substr(0, slash));
  if (!base) return std::nullopt;
  // Without /BITS the network is one host: all 128 bits must match.
  IpNetwork net{*base, 128};
  if (slash == std::string_view::npos) return net;
  const std::string_view bitsText = text.substr(slash + 1);
  int bits = -1;
  const auto [end, ec] = std::from_chars(bitsText.data(), bitsText.data() + bitsText.size(), bits);
  const int most = base->v4 ? 32 : 128;
  if (ec != std::errc{} || end != bitsText.data() + bitsText.size() || bitsText.empty() || bits < 0 || bits > most) {
    return std::nullopt;
  }
  net.prefixBits = base->v4 ? 96 + bits : bits;
  return net;
}

bool IpNetwork::Contains(const IpAddress& address) const {
  int bits = prefixBits;
  for (size_t i = 0; i < 16 && bits > 0; ++i, bits -= 8) {
    // Whole bytes are compared in full, and the last partial byte by its top bits only; 4
    // remaining bits give the mask 0xf0. A prefix of 0 compares nothing and contains every
    // address.
    const uint8_t mask = bits >= 8 ? uint8_t{0xff} : static_cast<uint8_t>(0xff << (8 - bits));
    if ((address.bytes[i] & mask) != (base.bytes[i] & mask)) return false;
  }
  return true;
}

// Every item must parse. An empty item, as a trailing comma leaves, fails the whole list.
std::optional<TrustedProxies> TrustedProxies::Parse(std::string_view list, std::string& error) {
  TrustedProxies out;
  while (true) {
    const size_t comma = list.find(',');
    const std::string_view item = Trim(list.substr(0, comma));
    const std::optional<IpNetwork> net = IpNetwork::Parse(item);
    if (!net) {
      error = "'" + std::string(item) + "' is not an address or a network (ADDR or ADDR/BITS)";
      return std::nullopt;
    }
    out.networks_.push_back(*net);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

bool TrustedProxies::Trusts(const IpAddress& address) const {
  for (const IpNetwork& net : networks_) {
    if (net.Contains(address)) return true;
  }
  return false;
}

std::string ResolveClientAddress(std::string_view peer, std::string_view forwardedFor, const TrustedProxies& trusted) {
  const std::optional<IpAddress> peerAddress = IpAddress::Parse(peer);
  if (!peerAddress) return std::string(peer);
  IpAddress client = *peerAddress;
  if (!trusted.Trusts(client)) return client.Text();
  while (!forwardedFor.empty()) {
    const size_t comma = forwardedFor.rfind(',');
    const std::string_view item = comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
    forwardedFor = comma == std::string_view::npos ? std::string_view{} : forwardedFor.substr(0, comma);
    if (Trim(item).empty()) continue;
    const std::optional<IpAddress> hop = IpAddress::Parse(item);
    if (!hop) break;
    client = *hop;
    if (!trusted.Trusts(client)) break;
  }
  return client.Text();
}

}  // namespace plimo::server
