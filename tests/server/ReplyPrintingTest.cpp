/*
 * Checks the text that PrintReply makes of a scripting reply. Each test builds a reply from named
 * fields, prints it into a string stream and compares the whole output. The "error" field decides
 * between a result line and a failure line, and without "CommandText" nothing is printed. The last
 * part compares AppendNumber with a stream in its default format over a large sample of floats,
 * since both have to give the same text for a number.
 */
#include "ReplyPrinting.h"

#include <AppDefs.h>
#include <Errors.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

namespace {

// A new stream for each reply, so format settings can't pass from one to the next.
std::string Printed(const BMessage& reply) {
    std::ostringstream stream;
    PrintReply(stream, reply);
    return stream.str();
}

// The two fields shared by most replies; an error of 0 makes it a success. Tests for a missing or
// mistyped field build their message by hand.
BMessage Reply(const char* commandText, int32 error) {
    BMessage reply(B_REPLY);
    reply.AddString("CommandText", commandText);
    reply.AddInt32("error", error);
    return reply;
}

} // namespace

TEST(ReplyPrinting, ShowsEachKindOfResult) {
    BMessage text = Reply("Get DatabaseFile", 0);
    text.AddString("result", "/home/me/db");
    BMessage number = Reply("Count Genuine", 0);
    number.AddInt32("result", -1);
    BMessage ratio = Reply("Set Evaluate \"m\"", 0);
    // Numbers show six significant digits, so this one is rounded to 0.123457.
    ratio.AddFloat("result", 0.123456789f);
    BMessage flag = Reply("Get ServerMode", 0);
    flag.AddBool("result", false);
    // A success without a "result" field still gets words of its own; a "count" is added behind
    // them.
    BMessage plain = Reply("Execute Flush", 0);
    BMessage counted = Reply("Execute Purge", 0);
    counted.AddInt32("count", 12);

    EXPECT_EQ(Printed(text), "Result of command to Get DatabaseFile is:\t\"/home/me/db\"\n");
    EXPECT_EQ(Printed(number), "Result of command to Count Genuine is:\t-1\n");
    EXPECT_EQ(Printed(ratio), "Result of command to Set Evaluate \"m\" is:\t0.123457\n");
    EXPECT_EQ(Printed(flag), "Result of command to Get ServerMode is:\tfalse\n");
    EXPECT_EQ(Printed(plain), "Result of command to Execute Flush is:\tjust plain success\n");
    EXPECT_EQ(Printed(counted),
              "Result of command to Execute Purge is:\tjust plain success\t(count 12)\n");
}

TEST(ReplyPrinting, ListsAtMostFiftyAlignedWordRatioPairs) {
    BMessage reply = Reply("Set EvaluateString \"x\"", 0);
    reply.AddFloat("result", 0.5f);
    std::string expected = "Result of command to Set EvaluateString \"x\" is:\t0.5";
    // Ten pairs more than are shown. Quarters are exact in a float, so the expected text has no
    // rounding in it; the last pair is w49/12.25.
    for (int i = 0; i < 60; i++) {
        reply.AddString("words", ("w" + std::to_string(i)).c_str());
        reply.AddFloat("ratios", float(i) / 4);
        if (i < 50) {
            std::ostringstream pair;
            // The heading stands before the first pair alone; after that a tab separates the
            // pairs.
            pair << (i == 0 ? "\twith top words:\t" : "\t") << "w" << i << "/" << float(i) / 4;
            expected += pair.str();
        }
    }
    EXPECT_EQ(Printed(reply), expected + "\n");

    // The list ends where either list ends.
    BMessage uneven = Reply("Set Evaluate \"m\"", 0);
    uneven.AddFloat("result", 1);
    // Two words but one ratio: "money" has no partner and is left out.
    uneven.AddString("words", "free");
    uneven.AddString("words", "money");
    uneven.AddFloat("ratios", 0.99f);
    EXPECT_EQ(Printed(uneven),
              "Result of command to Set Evaluate \"m\" is:\t1\twith top words:\tfree/0.99\n");
}

TEST(ReplyPrinting, ShowsFailuresWithTheCodeItsTextAndTheMessage) {
    BMessage withMessage = Reply("Set DatabaseFile 123", B_BAD_TYPE);
    // The message's text has no full stop, the printed line does: it is added at the end, with or
    // without a message.
    withMessage.AddString("message",
                          "You need to specify a string for the SET DatabaseFile command");
    EXPECT_EQ(Printed(withMessage),
              "Failure of command Set DatabaseFile 123, error " + std::to_string(B_BAD_TYPE) +
                  " (" + StatusText(B_BAD_TYPE) +
                  "), message: You need to specify a string for the SET DatabaseFile command.\n");

    BMessage withoutMessage = Reply("Execute Flush", B_ERROR);
    // A failed reply that carries a result all the same: the line must not mention it.
    withoutMessage.AddString("result", "ignored on failure");
    EXPECT_EQ(Printed(withoutMessage), std::string("Failure of command Execute Flush, error -1 (") +
                                           StatusText(B_ERROR) + ").\n");

    // A reply that doesn't say how it went is taken as failed, with code -1.
    BMessage noError(B_REPLY);
    noError.AddString("CommandText", "Get Oldest");
    EXPECT_EQ(Printed(noError),
              std::string("Failure of command Get Oldest, error -1 (") + StatusText(-1) + ").\n");

    // An "error" of another type counts as missing.
    BMessage wrongType(B_REPLY);
    wrongType.AddString("CommandText", "Get Oldest");
    wrongType.AddBool("error", false);
    EXPECT_EQ(Printed(wrongType), Printed(noError));
}

// Error and message are there, but without the command's text there is no line to put them in. The
// output is empty, without even a newline.
TEST(ReplyPrinting, PrintsNothingForAReplyWithoutCommandText) {
    BMessage refused(B_MESSAGE_NOT_UNDERSTOOD);
    refused.AddInt32("error", B_NAME_TOO_LONG);
    refused.AddString("message", "too long");
    EXPECT_EQ(Printed(refused), "");
    EXPECT_EQ(Printed(BMessage(B_NO_REPLY)), "");
}

TEST(ReplyPrinting, PrintsTheResultAloneOnRequest) {
    BMessage ratio = Reply("Set EvaluateString \"x\"", 0);
    ratio.AddFloat("result", 0.25f);
    ratio.AddString("words", "w");
    ratio.AddFloat("ratios", 0.5f);
    std::ostringstream stream;
    PrintResultValue(stream, ratio);
    // Printed straight after the first into the same stream. The two texts touch, so neither a
    // line end nor the words and ratios came with the result.
    PrintResultValue(stream, Reply("Execute Flush", 0));
    EXPECT_EQ(stream.str(), "0.25just plain success");
}

TEST(ReplyPrinting, UsesTheDefaultNumberFormatWhateverTheStreamWasSetTo) {
    BMessage ratio = Reply("Set Evaluate \"m\"", 0);
    ratio.AddFloat("result", 0.000012345f);
    std::ostringstream stream;
    stream << std::fixed;
    // With these settings left in force the value would come out as 0.00.
    stream.precision(2);
    PrintReply(stream, ratio);
    EXPECT_EQ(stream.str(), "Result of command to Set Evaluate \"m\" is:\t1.2345e-05\n");
}

namespace {

// The number's text as a stream in its default format shows it, beside
// AppendNumber's; empty when both agree.
std::string Disagreement(float value) {
    std::ostringstream stream;
    stream << value;
    // The leading "x" shows that the number is added to what the string holds; a call that
    // replaced the text would lose its first character below and disagree.
    std::string appended = "x";
    AppendNumber(&appended, value);
    if (appended.substr(1) == stream.str())
        return "";
    return stream.str() + " but " + appended.substr(1);
}

} // namespace

// Every kind of float a reply can carry prints as the stream printed it: a
// sample spread over all bit patterns (every exponent, both signs, the
// denormals, infinities and NaNs), every float near the points where the
// text changes form or rounds up a digit, and the ratios between 0 and 1.
TEST(ReplyPrinting, NumbersPrintAsTheStreamPrintedThem) {
    using Limits = std::numeric_limits<float>;
    int checked = 0;
    // ASSERT in a lambda leaves the lambda, not the test, so later values are still tried and
    // "checked" counts those that agreed. The bit pattern is shown because two floats can share
    // one six-digit text.
    auto check = [&](float value) {
        const std::string disagreement = Disagreement(value);
        ASSERT_EQ(disagreement, "") << std::bit_cast<uint32_t>(value);
        checked++;
    };
    // The counter has 64 bits so that it can pass 0xFFFFFFFF and end the loop; a 32-bit one would
    // wrap. The step gives about 262,000 values, some 512 for each exponent and sign, and being
    // odd it varies the lowest bits too.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 16381)
        check(std::bit_cast<float>(uint32_t(bits)));
    for (float value : {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, Limits::min(), Limits::denorm_min(),
                        -Limits::denorm_min(), std::nextafter(Limits::min(), 0.0f), Limits::max(),
                        Limits::lowest(), Limits::infinity(), -Limits::infinity(),
                        Limits::quiet_NaN(), -Limits::quiet_NaN()})
        check(value);
    // Around 10^k the text changes between fixed and exponent forms, and
    // around x.xxxxx5 the sixth digit rounds; the floats on both sides.
    for (int exponent = -45; exponent <= 38; exponent++) {
        for (double mantissa : {1.0, 9.999995, 9.999994999, 9.999995001, 1.000005, 5.5, 2.25}) {
            float value = float(mantissa * std::pow(10.0, exponent));
            // Goes 40 floats towards zero, so the 80 checked next lie on both sides of the
            // starting point. At zero the walk stands still, which the smallest exponents can
            // reach.
            for (int step = 0; step < 40; step++)
                value = std::nextafter(value, 0.0f);
            for (int step = 0; step < 80; step++, value = std::nextafter(value, Limits::max()))
                check(value);
        }
    }
    // The spam ratios and word ratios that replies carry.
    for (float value = 0; value <= 1; value = std::nextafter(value, 2.0f) + 4e-6f)
        check(value);
    // Guards the loops themselves: if one of the two large samples shrank to nothing, the test
    // would otherwise pass unnoticed.
    EXPECT_GT(checked, 500000);
}
