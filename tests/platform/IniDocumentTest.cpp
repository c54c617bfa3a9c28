/*
 * Tests IniDocument, which parses INI text into sections and keys and looks values up without
 * regard to case. It edits the text in place, so untouched lines, comments and line endings come
 * back byte for byte. Lookups read the first matching section and key. Writes replace a value
 * line, append a key at the end of its section, or append a new section at the end of the file.
 * Names or values that would change the file's structure are refused.
 */
#include "platform/ini/IniDocument.h"

#include <gtest/gtest.h>

using zel::ini::IniDocument;

namespace {

// Covers a key before any section, comment lines, spaces around names and values, quoted and
// half-quoted values, a line without =, a section repeated in another case and a duplicate key.
const char *const kText =
    "stray=before any section\n"
    "; a comment\n"
    "[Path]\n"
    "  ImagePath =  D:\\\\scan\\\\  \n"
    "Quoted=\" padded \"\n"
    "single='x'\n"
    "half=\"x\n"
    "no equals sign\n"
    ";Hidden=1\n"
    "empty=\n"
    "[path]\n"
    "ImagePath=second section\n"
    "[ Other ]\n"
    "imagepath=other\n"
    "imagepath=duplicate\n";

TEST(IniDocument, ReadsLikeThePrivateProfileFunctions) {
    const IniDocument doc = IniDocument::parse(kText);
    const std::tuple<const char *, const char *, std::optional<std::string>> cases[] = {
        {"Path", "ImagePath", "D:\\\\scan\\\\"},  // raw, space around it trimmed
        {"PATH", "imagepath", "D:\\\\scan\\\\"},
        {"Path", "Quoted", " padded "},
        {"Path", "single", "x"},
        {"Path", "half", "\"x"},
        {"Path", "empty", ""},
        {"Path", "no equals sign", std::nullopt},
        {"Path", ";Hidden", std::nullopt},
        {"Path", "stray", std::nullopt},
        {"other", "ImagePath", "other"},  // first of duplicate keys
        {"Missing", "ImagePath", std::nullopt},
        {"Path", "Missing", std::nullopt},
    };
    for (const auto &[section, key, expected] : cases)
        EXPECT_EQ(doc.value(section, key), expected) << section << "/" << key;
    // Section names keep their spelling and order, with [ Other ] trimmed. Path and path are
    // listed separately, yet keyNames("path") returns the keys of the first one.
    EXPECT_EQ(doc.sectionNames(), (std::vector<std::string>{"Path", "path", "Other"}));
    EXPECT_EQ(doc.keyNames("path"), (std::vector<std::string>{"ImagePath", "Quoted", "single", "half", "empty"}));
}

TEST(IniDocument, UnchangedTextStaysAsItWas) {
    EXPECT_EQ(IniDocument::parse(kText).text(), kText);
    // A UTF-8 byte order mark and CRLF endings are kept in text() and do not become part of the
    // first section name.
    const std::string crlf = "\xEF\xBB\xBF[A]\r\nk=v\r\n";
    const IniDocument doc = IniDocument::parse(crlf);
    EXPECT_EQ(doc.value("a", "K"), "v");
    EXPECT_EQ(doc.text(), crlf);
}

TEST(IniDocument, WritesInPlaceAndAddsWhatIsMissing) {
    IniDocument doc = IniDocument::parse("; settings\r\n[Path]\r\nImagePath=old\r\n\r\n[Next]\r\nx=1\r\n");
    // The key keeps its written spelling ImagePath; only the value after = is replaced.
    EXPECT_TRUE(doc.set("path", "IMAGEPATH", "D:\\\\new\\\\"));
    // Added goes after the last key of Path, before the blank line, and uses the file's CRLF
    // ending.
    EXPECT_TRUE(doc.set("Path", "Added", "2"));
    // A new section at the end is set off by a blank line, and the spaces in the value are kept.
    EXPECT_TRUE(doc.set("New", "k", " v "));
    EXPECT_EQ(
        doc.text(),
        "; settings\r\n[Path]\r\nImagePath=D:\\\\new\\\\\r\nAdded=2\r\n\r\n[Next]\r\nx=1\r\n\r\n[New]\r\nk= v \r\n");
    IniDocument empty;
    EXPECT_TRUE(empty.set("Path", "ImagePath", "Photos"));
    // An empty document gets LF endings and no leading blank line.
    EXPECT_EQ(empty.text(), "[Path]\nImagePath=Photos\n");
}

TEST(IniDocument, RemovesKeysAndSections) {
    IniDocument doc = IniDocument::parse("[A]\na=1\nb=2\n[B]\nc=3\n");
    // removeKey takes the key first and then the section; removing from a missing section changes
    // nothing.
    doc.removeKey("a", "A");
    doc.removeKey("a", "missing");
    EXPECT_EQ(doc.text(), "[A]\nb=2\n[B]\nc=3\n");
    doc.removeSection("A");
    EXPECT_EQ(doc.text(), "[B]\nc=3\n");
}

TEST(IniDocument, RefusesWhatWouldBreakTheFile) {
    // Each refused write leaves the document empty: a line break anywhere, ] in a section, an
    // empty name, and keys that would read as a comment, a section or a split at =.
    const std::tuple<const char *, const char *, const char *> bad[] = {
        {"Path", "k", "two\nlines"}, {"Pa]th", "k", "v"}, {"", "k", "v"},      {"Path", "", "v"},
        {"Path", "a=b", "v"},        {"Path", ";k", "v"}, {"Path", "[k", "v"}, {"Pa\rth", "k", "v"},
    };
    for (const auto &[section, key, value] : bad) {
        IniDocument doc;
        EXPECT_FALSE(doc.set(section, key, value)) << section << "/" << key << "/" << value;
        EXPECT_EQ(doc.text(), "");
    }
}

}  // namespace

TEST(IniDocument, LinesKeepTheirOwnEndings) {
    // Mixed endings, and a last line without one: only the changed line is rewritten.
    IniDocument doc = IniDocument::parse("[A]\r\nk=old\nother=1\r\n[B]\nx=2");
    EXPECT_EQ(doc.text(), "[A]\r\nk=old\nother=1\r\n[B]\nx=2");
    EXPECT_TRUE(doc.set("A", "k", "new"));
    EXPECT_EQ(doc.text(), "[A]\r\nk=new\nother=1\r\n[B]\nx=2");
    EXPECT_TRUE(doc.set("B", "y", "3"));
    // The added line takes the ending of the file's first line, CRLF, and x=2 gets that ending too
    // because a line now follows it.
    EXPECT_EQ(doc.text(), "[A]\r\nk=new\nother=1\r\n[B]\nx=2\r\ny=3\r\n");
    // A lone carriage return at the end is that line's ending, made whole when lines follow.
    IniDocument cr = IniDocument::parse("[A]\nx=1\r");
    EXPECT_TRUE(cr.set("A", "y", "2"));
    // Here the first line ends in LF, so the lone CR becomes LF and the added line ends the same
    // way.
    EXPECT_EQ(cr.text(), "[A]\nx=1\ny=2\n");
    EXPECT_EQ(IniDocument::parse(cr.text()).value("A", "x"), "1");
    IniDocument crs = IniDocument::parse("[A]\nx=1\r\r");
    EXPECT_EQ(crs.value("A", "x"), "1");
    EXPECT_TRUE(crs.set("A", "y", "2"));
    // With two carriage returns, the rewritten text must still parse x as 1, however the extra one
    // ends up stored.
    EXPECT_EQ(IniDocument::parse(crs.text()).value("A", "x"), "1");
}
