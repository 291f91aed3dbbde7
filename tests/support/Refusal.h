// A call that must fail with a RemoteError of a given HTTP status (0 for a transport or format
// failure) and with a given text in its message: a call that succeeds, fails otherwise or for
// another reason fails the test.
#pragma once

#include <gtest/gtest.h>
#include <QString>
#include <exception>
#include <functional>

#include "remote/RemoteError.h"

namespace kv::test {

inline void expectRefused(const std::function<void()>& call, int status, const char* reason) {
    try {
        call();
        ADD_FAILURE() << "no error; expected " << status << " \"" << reason << '"';
    } catch (const remote::RemoteError& e) {
        EXPECT_EQ(e.httpStatus(), status) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(reason)))
            << '"' << e.message().toStdString() << "\" lacks \"" << reason << '"';
    } catch (const std::exception& e) {
        ADD_FAILURE() << "another error: " << e.what();
    }
}

}  // namespace kv::test

#define EXPECT_REFUSED(expr, status, reason)                                  \
    do {                                                                      \
        SCOPED_TRACE(#expr);                                                  \
        ::kv::test::expectRefused([&] { (void)(expr); }, (status), (reason)); \
    } while (0)
