// A call body read and checked before any handler (readCallBody), on bodies the server's
// process is sent in hardening_test.cpp too: here each body is a string of its exact size, so
// that a read past its end is one the address checker sees.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "methods/Dispatcher.h"
#include "remote/MethodCatalogue.h"

using namespace kv::server;

TEST(CallBody, ABodyCutInsideACharacterIsRefusedWithoutReadingPastItsEnd) {
    const kv::remote::MethodSpec* echo = kv::remote::findMethod("EchoString");
    ASSERT_NE(echo, nullptr);
    const std::string notJson =
        R"x({"error":{"class":"EServerMethodError","message":"İstek gövdesi {\"params\": [...]} )x"
        R"x(biçiminde JSON olmalı (EchoString)"}})x";
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"two-byte character, one byte", "{\"params\":[\"ab\xC3"},
        {"three-byte character, two bytes", "{\"params\":[\"ab\xE0\xA4"},
        {"four-byte character, one byte", "{\"params\":[\"ab\xF0"},
        {"four-byte character, three bytes", "{\"params\":[\"ab\xF0\x9F\x98"},
        {"a NUL byte after the call", std::string("{\"params\":[\"ab\"]}\0x", 19)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string body(c.body.data(), c.body.size());  // no room past its end
        rapidjson::Document d;
        const CallBody read = readCallBody(*echo, body, d);
        EXPECT_EQ(read.params, nullptr);
        EXPECT_EQ(read.refusal.status, 400);
        EXPECT_EQ(read.refusal.body, notJson);
    }
    // The whole character is read.
    const std::string whole = "{\"params\":[\"ab\xF0\x9F\x98\x80\"]}";
    rapidjson::Document d;
    const CallBody read = readCallBody(*echo, whole, d);
    ASSERT_NE(read.params, nullptr);
    EXPECT_EQ(std::string((*read.params)[0].GetString()), "ab\xF0\x9F\x98\x80");
}

// Numbers at the edges of the double range read as the nearest double, zero with its sign: the
// parser's own full-precision reading took a zero with a large exponent for another number,
// read a number just below the smallest double as NaN, and ended the server on a long number
// with an exponent below -340.
TEST(CallBody, NumbersAtTheEdgesOfTheDoubleRangeReadExactly) {
    const kv::remote::MethodSpec* spec = kv::remote::findMethod("CariEkstreVer2");
    ASSERT_NE(spec, nullptr);
    const struct {
        const char* first;
        const char* second;  // negative
    } cases[] = {
        {"0e-300", "-0E55"},
        {"8.88888888888888836e-325", "-1.22222222222222222222222225e-350"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const std::string body =
            std::string(R"({"params":[1001,)") + c.first + "," + c.second + "]}";
        rapidjson::Document d;
        const CallBody read = readCallBody(*spec, body, d);
        ASSERT_NE(read.params, nullptr) << read.refusal.body;
        EXPECT_EQ((*read.params)[1].GetDouble(), 0.0);
        EXPECT_FALSE(std::signbit((*read.params)[1].GetDouble()));
        EXPECT_EQ((*read.params)[2].GetDouble(), 0.0);
        EXPECT_TRUE(std::signbit((*read.params)[2].GetDouble()));
    }
}
