/*
 * Checks how a list of network interfaces is classified and how the setting that overrides it is
 * parsed. The classification cases use hand-built lists in the form getifaddrs returns, so their
 * outcome does not depend on the network of the machine running the tests. The setting cases parse
 * a text into an optional forced value and, where there is one, confirm that current() reports it.
 */
#include "platform/posix/InterfaceReachability.h"

#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace velun {
namespace {

// Describes one list node. An interface with several addresses appears as several entries of the
// same name, as "lo" does below with IPv4 and IPv6.
struct Entry {
    const char* name;
    unsigned flags;
    std::optional<int> family;  // nothing: an entry without an address
};

// The linked list getifaddrs would return for these entries.
class InterfaceList {
public:
    explicit InterfaceList(const std::vector<Entry>& entries) {
        for (const Entry& e : entries) {
            // A deque keeps references to its elements valid when it grows at the end. The
            // ifa_next and ifa_addr pointers depend on that; a vector could move the nodes and
            // leave them dangling.
            ifaddrs& node = nodes_.emplace_back();
            node.ifa_name = const_cast<char*>(e.name);
            node.ifa_flags = e.flags;
            // Without a family, ifa_addr stays null, because emplace_back zero-initialises the
            // node.
            if (e.family) {
                sockaddr_storage& address = addresses_.emplace_back();
                address.ss_family = static_cast<sa_family_t>(*e.family);
                node.ifa_addr = reinterpret_cast<sockaddr*>(&address);
            }
            // Links the previous node to the new one. The first node has no predecessor, and
            // size() - 2 would wrap around for it. The last node keeps a null ifa_next, which ends
            // the list.
            if (nodes_.size() > 1) nodes_[nodes_.size() - 2].ifa_next = &node;
        }
    }
    // The nodes hold pointers into this object's own deques, so a copy would still point into the
    // original.
    InterfaceList(const InterfaceList&) = delete;
    InterfaceList& operator=(const InterfaceList&) = delete;

    const ifaddrs* head() const { return nodes_.empty() ? nullptr : &nodes_.front(); }

private:
    std::deque<ifaddrs> nodes_;
    std::deque<sockaddr_storage> addresses_;
};

// The cases below drop one flag at a time, which shows that both are required.
constexpr unsigned kUpRunning = IFF_UP | IFF_RUNNING;
// Loopback is also up and running and has addresses, so only this extra flag tells it from a real
// interface.
constexpr unsigned kLoopback = kUpRunning | IFF_LOOPBACK;

TEST(InterfaceReachabilityTest, OnlyAnUpRunningNonLoopbackAddressCountsAsLocalNetwork) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        NetworkReachability expected;
    };
    const std::vector<Case> cases = {
        {"no interfaces", {}, NetworkReachability::None},
        {"loopback only", {{"lo", kLoopback, AF_INET}, {"lo", kLoopback, AF_INET6}},
         NetworkReachability::None},
        {"ethernet with IPv4", {{"eth0", kUpRunning, AF_INET}}, NetworkReachability::LocalNetwork},
        {"wifi with IPv6 only", {{"wlan0", kUpRunning, AF_INET6}}, NetworkReachability::LocalNetwork},
        {"up but no carrier", {{"eth0", IFF_UP, AF_INET}}, NetworkReachability::None},
        {"running but down", {{"eth0", IFF_RUNNING, AF_INET}}, NetworkReachability::None},
        {"link layer entry only", {{"eth0", kUpRunning, AF_PACKET}}, NetworkReachability::None},
        {"no address", {{"eth0", kUpRunning, std::nullopt}}, NetworkReachability::None},
        {"a live one after loopback and dead ones",
         {{"lo", kLoopback, AF_INET}, {"eth0", IFF_UP, AF_INET}, {"eth0", kUpRunning, AF_PACKET},
          {"wlan0", kUpRunning, AF_INET}},
         NetworkReachability::LocalNetwork},
    };
    for (const Case& c : cases) {
        // The list must outlive the classify() call, since head() returns a pointer into it.
        const InterfaceList list(c.entries);
        EXPECT_EQ(InterfaceReachability::classify(list.head()), c.expected) << c.what;
    }
}

TEST(InterfaceReachabilityTest, SettingForcesTheAnswerOrLeavesItToTheInterfaces) {
    struct Case {
        std::string text;
        std::optional<NetworkReachability> forced;
    };
    const Case cases[] = {{"none", NetworkReachability::None}, {"mobile", NetworkReachability::Mobile},
                          {"local", NetworkReachability::LocalNetwork}, {"auto", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases) {
        // The starting value always differs from the expected one, so a parser that returned true
        // without writing would be noticed. "auto" must clear Mobile, and "mobile" itself starts
        // from None.
        std::optional<NetworkReachability> forced = NetworkReachability::Mobile;
        if (c.text == "mobile") forced = NetworkReachability::None;
        ASSERT_TRUE(InterfaceReachability::parseSetting(c.text, forced)) << c.text;
        EXPECT_EQ(forced, c.forced) << c.text;
        // With nothing forced, current() would depend on the host's real interfaces, so no fixed
        // answer can be expected.
        if (forced) {
            EXPECT_EQ(InterfaceReachability(forced).current(), *forced) << c.text;
        }
    }
    // Matching is exact: a capital letter or a trailing space is enough to be refused.
    for (const char* bad : {"wifi", "Local", "auto ", "1"}) {
        std::optional<NetworkReachability> forced = NetworkReachability::Mobile;
        EXPECT_FALSE(InterfaceReachability::parseSetting(bad, forced)) << bad;
        EXPECT_EQ(forced, NetworkReachability::Mobile) << "left alone on " << bad;
    }
}

}  // namespace
}  // namespace velun
