/*
 * Tests of file-name matching: matchesPattern with listing patterns using '*' and '?', and the
 * helpers equalNoCase and hasWildcards.
 */
#include "platform/files/NameMatch.h"

#include <gtest/gtest.h>

using namespace zel::files;

namespace {

TEST(NameMatch, ListingPatterns) {
    struct Case {
        const char *pattern, *name;
        bool match;
    };
    // Matching is expected to ignore case. "*.*" also matches names without a dot, a pattern
    // ending in "." matches only names without an extension, and '*' may span several characters
    // while the rest must match to the end.
    const Case cases[] = {
        {"*.*", "a.jpg", true},
        {"*.*", "noext", true},
        {"*.*", ".", true},
        {"*", "a.b.c", true},
        {"*.jpg", "A.JPG", true},
        {"*.jpg", "a.jpeg", false},
        {"?.jpg", "1.jpg", true},
        {"?.jpg", "12.jpg", false},
        {"a*.*", "abc", true},
        {"a.*", "ab.c", false},
        {"*.", "noext", true},
        {"*.", "a.b", false},
        {"a.", "a", true},
        {"*a*b", "xxaYYb", true},
        {"*a*b", "xxaYYbc", false},
        {"\xE7\x85\xA7?", "\xE7\x85\xA7\xE7\x89\x87", true},  // '?' is one character, not one byte
        {"report.TXT", "Report.txt", true},
    };
    for (const Case &c : cases) EXPECT_EQ(matchesPattern(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST(NameMatch, CaseInsensitiveNames) {
    EXPECT_TRUE(equalNoCase("Photos", "pHOTOS"));
    EXPECT_TRUE(equalNoCase("\xC3\x84", "\xC3\xA4"));  // Ä ä
    EXPECT_FALSE(equalNoCase("a", "b"));
    // '*' counts as a wildcard; a dot alone does not.
    EXPECT_TRUE(hasWildcards("a*"));
    EXPECT_FALSE(hasWildcards("a.b"));
}

}  // namespace
