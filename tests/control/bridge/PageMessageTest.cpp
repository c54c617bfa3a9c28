/*
 * Tests parsePageMessage, which turns the page's JSON text into one of three results. It gives a
 * DoModal request with 32-bit integers a and b, or an acknowledgement with a seq. Anything else
 * becomes a MalformedMessage whose reason is never empty.
 */
#include "control/bridge/PageMessage.h"

#include <gtest/gtest.h>

using namespace zel::bridge;

TEST(PageMessage, ReadsTheTwoMessages) {
    const PageMessage request = parsePageMessage(R"({"type":"DoModal","a":3,"b":1})");
    ASSERT_TRUE(std::holds_alternative<DoModalRequest>(request));
    EXPECT_EQ(std::get<DoModalRequest>(request).a, 3);
    EXPECT_EQ(std::get<DoModalRequest>(request).b, 1);

    // Key order and whitespace do not matter, and both ends of the int32 range are accepted.
    const PageMessage limits = parsePageMessage(R"({ "b": -2147483648, "a": 2147483647, "type": "DoModal" })");
    ASSERT_TRUE(std::holds_alternative<DoModalRequest>(limits));
    EXPECT_EQ(std::get<DoModalRequest>(limits).a, 2147483647);
    EXPECT_EQ(std::get<DoModalRequest>(limits).b, -2147483648);

    const PageMessage ack = parsePageMessage(R"({"type":"ack","seq":12})");
    ASSERT_TRUE(std::holds_alternative<Acknowledgement>(ack));
    EXPECT_EQ(std::get<Acknowledgement>(ack).seq, 12u);
}

TEST(PageMessage, RefusesEverythingElseWithAReason) {
    // Refused: text that is not a JSON object, a missing or non-string type, and a type differing
    // in case or unknown. Missing or extra keys are refused too. So are numbers given as strings,
    // fractions, null or values outside int32, and a seq that is absent or below 1.
    const char *cases[] = {
        "",
        "DoModal(0, 1)",
        "[]",
        R"("DoModal")",
        R"({"type":"DoModal","a":0,"b":1)",
        R"({"a":0,"b":1})",
        R"({"type":1,"a":0,"b":1})",
        R"({"type":"domodal","a":0,"b":1})",
        R"({"type":"DoModal","a":0})",
        R"({"type":"DoModal","a":0,"b":1,"c":2})",
        R"({"type":"DoModal","a":"0","b":1})",
        R"({"type":"DoModal","a":0.5,"b":1})",
        R"({"type":"DoModal","a":2147483648,"b":1})",
        R"({"type":"DoModal","a":1e300,"b":1})",
        R"({"type":"DoModal","a":null,"b":1})",
        R"({"type":"ack"})",
        R"({"type":"ack","seq":0})",
        R"({"type":"ack","seq":-1})",
        R"({"type":"ack","seq":1,"extra":true})",
        R"({"type":"AboutBox"})",
    };
    for (const char *text : cases) {
        const PageMessage message = parsePageMessage(text);
        ASSERT_TRUE(std::holds_alternative<MalformedMessage>(message)) << text;
        EXPECT_FALSE(std::get<MalformedMessage>(message).reason.empty()) << text;
    }
    // The extra "pad" key alone would be refused. Finding "longer than" in the reason shows that
    // size is checked before the content.
    const std::string large = R"({"type":"DoModal","a":0,"b":1, "pad":")" + std::string(kMaxPageMessage, ' ') + "\"}";
    const PageMessage tooLarge = parsePageMessage(large);
    ASSERT_TRUE(std::holds_alternative<MalformedMessage>(tooLarge));
    EXPECT_NE(std::get<MalformedMessage>(tooLarge).reason.find("longer than"), std::string::npos);
}
