// Which address a request is counted and logged under, with and without a trusted proxy.
#include "plimo/server/client_address.h"

#include <gtest/gtest.h>

namespace plimo::server {
namespace {

TrustedProxies Trust(const std::string& list) {
  std::string error;
  const std::optional<TrustedProxies> t = TrustedProxies::Parse(list, error);
  EXPECT_TRUE(t.has_value()) << error;
  return t.value_or(TrustedProxies{});
}

TEST(IpAddress, ParsesAndPrintsCanonically) {
  const struct {
    const char* text;
    const char* canonical;  // nullptr: not an address
  } cases[] = {
      {"192.0.2.7", "192.0.2.7"},
      {" 192.0.2.7 ", "192.0.2.7"},
      {"::ffff:192.0.2.7", "192.0.2.7"},  // a dual-stack socket's IPv4 peer
      {"2001:DB8:0:0::1", "2001:db8::1"},
      {"[2001:db8::1]", "2001:db8::1"},
      {"::1", "::1"},
      {"", nullptr},
      {"unknown", nullptr},
      {"192.0.2.7:8080", nullptr},
      {"300.1.1.1", nullptr},
      {"192.0.2.7\n", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<IpAddress> ip = IpAddress::Parse(c.text);
    if (c.canonical == nullptr) {
      EXPECT_FALSE(ip.has_value()) << c.text;
    } else {
      ASSERT_TRUE(ip.has_value()) << c.text;
      EXPECT_EQ(ip->Text(), c.canonical);
    }
  }
}

TEST(TrustedProxies, AddressesAndNetworks) {
  const TrustedProxies t = Trust("127.0.0.1, 10.1.0.0/16,2001:db8::/32");
  const struct {
    const char* address;
    bool trusted;
  } cases[] = {
      {"127.0.0.1", true},     {"127.0.0.2", false},   {"10.1.255.3", true},  {"10.2.0.1", false},
      {"::ffff:10.1.0.9", true}, {"2001:db8:5::1", true}, {"2001:db9::1", false}, {"::1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(t.Trusts(*IpAddress::Parse(c.address)), c.trusted) << c.address;
}

TEST(TrustedProxies, RefusesWhatIsNoAddress) {
  for (const char* bad : {"proxy.example", "127.0.0.1,", "10.0.0.0/33", "10.0.0.0/", "::/129", "1.2.3.4/x"}) {
    std::string error;
    EXPECT_FALSE(TrustedProxies::Parse(bad, error).has_value()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(ResolveClientAddress, ReadsForwardedForOnlyFromATrustedPeer) {
  const TrustedProxies proxies = Trust("127.0.0.1,192.0.2.10");
  const struct {
    const char* peer;
    const char* forwardedFor;
    const char* client;
  } cases[] = {
      // No proxy trusted for this peer: the header is anybody's text.
      {"198.51.100.4", "203.0.113.9", "198.51.100.4"},
      // The proxy appended the address it saw; the client may have sent a header of its own before.
      {"127.0.0.1", "203.0.113.9", "203.0.113.9"},
      {"127.0.0.1", "6.6.6.6, 203.0.113.9", "203.0.113.9"},
      // Two proxies in a row, both trusted: the right-most untrusted address.
      {"127.0.0.1", "6.6.6.6, 203.0.113.9, 192.0.2.10", "203.0.113.9"},
      // From a trusted proxy without the header: the proxy itself.
      {"127.0.0.1", "", "127.0.0.1"},
      {"127.0.0.1", " , ", "127.0.0.1"},
      // An entry that is no address stops at the proxy that passed it on.
      {"127.0.0.1", "203.0.113.9, garbage", "127.0.0.1"},
      {"127.0.0.1", "garbage, 203.0.113.9", "203.0.113.9"},
      {"127.0.0.1", "2001:db8::7", "2001:db8::7"},
      {"::ffff:127.0.0.1", "203.0.113.9", "203.0.113.9"},
      // A peer that is no address is passed on as it is (a Unix socket, say).
      {"", "203.0.113.9", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveClientAddress(c.peer, c.forwardedFor, proxies), c.client) << c.peer << " / " << c.forwardedFor;
  }
  EXPECT_EQ(ResolveClientAddress("127.0.0.1", "203.0.113.9", TrustedProxies{}), "127.0.0.1");
}

}  // namespace
}  // namespace plimo::server
