/*
 * Tests OriginPolicy. normalize() turns a configured origin into the form a browser sends in its
 * Origin header, or refuses it. allows() matches a received origin against the list as an exact
 * string.
 */
#include "control/bridge/OriginPolicy.h"

#include <gtest/gtest.h>

using zel::bridge::OriginPolicy;

TEST(OriginPolicy, NormalizesOriginsAsBrowsersSendThem) {
    // Scheme and host are lowercased, and a default port (443 for https, 80 for http) is dropped.
    // IPv6 hosts keep their brackets. Only http and https are accepted, along with "null" in
    // lowercase. Wildcards, paths including a lone slash, user info, empty ports and ports outside
    // 1..65535 are refused.
    const struct {
        const char *configured, *normalized;  // nullptr: refused
    } cases[] = {
        {"http://127.0.0.1:17345", "http://127.0.0.1:17345"},
        {"HTTP://LocalHost:8000", "http://localhost:8000"},
        {"https://archive.example.org:443", "https://archive.example.org"},
        {"http://archive.example.org:80", "http://archive.example.org"},
        {"https://[::1]:8443", "https://[::1]:8443"},
        {"null", "null"},
        {"*", nullptr},
        {"http://*.example.org", nullptr},
        {"http://example.org/", nullptr},
        {"http://example.org/page", nullptr},
        {"http://user@example.org", nullptr},
        {"http://example.org:0", nullptr},
        {"http://example.org:65536", nullptr},
        {"http://example.org:", nullptr},
        {"file://", nullptr},
        {"ftp://example.org", nullptr},
        {"example.org", nullptr},
        {"NULL", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        const auto normalized = OriginPolicy::normalize(c.configured);
        if (c.normalized) {
            ASSERT_TRUE(normalized) << c.configured;
            EXPECT_EQ(*normalized, c.normalized) << c.configured;
        } else {
            EXPECT_FALSE(normalized) << c.configured << " gave " << normalized.value_or("");
        }
    }
}

TEST(OriginPolicy, AllowsExactlyTheListedOrigins) {
    // Received origins are not normalized. An uppercase spelling, a trailing slash, another port
    // or scheme, and a host that only contains or extends an allowed one are all refused.
    const OriginPolicy policy({"http://127.0.0.1:17345", "https://archive.example.org"});
    EXPECT_TRUE(policy.allows("http://127.0.0.1:17345"));
    EXPECT_TRUE(policy.allows("https://archive.example.org"));
    for (const char *origin :
         {"http://127.0.0.1:17346", "http://localhost:17345", "https://archive.example.org.evil.net",
          "https://evil.archive.example.org", "http://archive.example.org", "null", "", "https://archive.example.org/",
          "HTTPS://ARCHIVE.EXAMPLE.ORG"})
        EXPECT_FALSE(policy.allows(origin)) << origin;
    EXPECT_TRUE(OriginPolicy({"null"}).allows("null"));
    // An empty list allows nothing, not even an empty origin.
    EXPECT_FALSE(OriginPolicy({}).allows(""));
}
