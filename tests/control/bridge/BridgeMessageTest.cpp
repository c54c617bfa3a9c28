/*
 * Checks the JSON text the bridge sends to the page. appendJsonString's quoting is tested against
 * fixed cases and against random UTF-16 parsed back with QJsonDocument. Each message builder's
 * fields are read back one by one.
 */
#include "control/bridge/BridgeMessage.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <random>

using namespace zel::bridge;

namespace {
// A parse error fails the current test and prints at most the first 200 characters of the message.
// The empty object from the failed document is then returned, so later field checks fail too.
QJsonObject parsed(const QString &message) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << message.left(200).toStdString();
    return doc.object();
}
// appendJsonString appends to out, so starting from an empty QString leaves only the quoted text.
QString jsonQuoted(std::u16string_view text) {
    QString out;
    appendJsonString(out, text);
    return out;
}
}  // namespace

TEST(BridgeMessage, EscapesWhatJsonRequires) {
    EXPECT_EQ(jsonQuoted(u""), QStringLiteral("\"\""));
    EXPECT_EQ(jsonQuoted(u"TWE="), QStringLiteral("\"TWE=\""));
    EXPECT_EQ(jsonQuoted(u"D:\\Photos\\1.jpg"), QStringLiteral("\"D:\\\\Photos\\\\1.jpg\""));
    EXPECT_EQ(jsonQuoted(u"a\"b\n\t\x01"), QStringLiteral("\"a\\\"b\\n\\t\\u0001\""));
    EXPECT_EQ(jsonQuoted(u"图片 \U0001F4C4"), QString::fromUtf8("\"图片 \U0001F4C4\""));
    // Lone surrogates are each replaced by U+FFFD: a high one not followed by a low one, and a low
    // one standing alone.
    EXPECT_EQ(jsonQuoted(std::u16string_view(u"x\xD800y\xDC00", 4)), QString::fromUtf8("\"x\uFFFDy\uFFFD\""));
}

// Any UTF-16 text comes back from a JSON parser as it went in (lone surrogates aside).
TEST(BridgeMessage, RandomTextRoundTrips) {
    std::mt19937 random(21);
    for (int round = 0; round < 200; ++round) {
        std::u16string text(random() % 300, u' ');
        for (char16_t &c : text) {
            // Pick 0 gives 0..0x7F, control characters included. Pick 1 gives printable
            // 0x20..0x7E. Picks 2 and 3 give 0x80..0xD77F, which stays below the surrogate range,
            // so every text is valid UTF-16.
            const unsigned pick = random() % 4;
            c = pick == 0   ? char16_t(random() % 0x80)
                : pick == 1 ? char16_t(0x20 + random() % 0x5F)
                            : char16_t(0x80 + random() % 0xD700);
        }
        const QJsonObject object = parsed(QLatin1String("{\"v\":") + jsonQuoted(text) + QLatin1Char('}'));
        const QString back = object.value("v").toString();
        ASSERT_EQ(back.toStdU16String(), text) << "round " << round;
    }
}

TEST(BridgeMessage, SaveFileCarriesTheFourValues) {
    const QJsonObject event = parsed(saveFileMessage(7, u"3", u"D:\\Photos\\3.jpg", u"3.jpg", u"YWJjZA=="));
    EXPECT_EQ(event.value("type").toString(), "Zel_SaveFile");
    EXPECT_EQ(event.value("seq").toInt(), 7);
    EXPECT_EQ(event.value("count").toString(), "3");
    EXPECT_EQ(event.value("fullName").toString(), "D:\\Photos\\3.jpg");
    EXPECT_EQ(event.value("fileName").toString(), "3.jpg");
    EXPECT_EQ(event.value("fileData").toString(), "YWJjZA==");

    // The other builders are checked for their key field; busy and error reasons must survive
    // quotes and non-ASCII text.
    EXPECT_EQ(parsed(doneMessage(2)).value("events").toInt(), 2);
    EXPECT_EQ(parsed(startedMessage()).value("type").toString(), "started");
    const QJsonObject busy = parsed(busyMessage("a \"session\" runs"));
    EXPECT_EQ(busy.value("type").toString(), "busy");
    EXPECT_EQ(busy.value("reason").toString(), "a \"session\" runs");
    EXPECT_EQ(parsed(errorMessage("没有")).value("reason").toString(), QString::fromUtf8("没有"));
}
