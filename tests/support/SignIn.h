// Signing in as a demo user the way the client does: a session opened on a clone of the
// connection, which the connection and all its later clones then carry. Header only, for
// the test programs that link the client's remote layer.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <stdexcept>

#include "remote/ServerConnection.h"
#include "support/TestServer.h"

namespace kv::test {

struct DemoUser {
    const char* workstation;
    const char* name;
    const char* password;
};

// The demo users of the workstations in TestServer.h (see server/README.md).
inline constexpr DemoUser kDemoUsers[] = {
    {kDealerWorkstation, "DEMO", "1234"},    {kRep1Workstation, "TEMSILCI1", "1111"},
    {kRep2Workstation, "TEMSILCI2", "2222"}, {kKind3Workstation, "SAHIN", "3333"},
    {kKind4Workstation, "ISIK", "4444"},     {kInactiveWorkstation, "PASIF", "5555"},
    {kBdmWorkstation, "BDM", "6666"},
};

// The demo dealer's account, which DEMO's and TEMSILCI1's sessions may act for.
inline constexpr int kDealerAccount = 1001;

// The workstation to sign in from for a window of the dealer's account shown as a user of the
// kind: the representative TEMSILCI1 for kinds 1 and 2 (a representative's prices are its
// own), the dealer DEMO otherwise.
inline const char* dealerAccountWorkstation(int kind) {
    return kind == 1 || kind == 2 ? kRep1Workstation : kDealerWorkstation;
}

inline const DemoUser& demoUser(const char* workstation) {
    for (const DemoUser& u : kDemoUsers) {
        if (std::strcmp(u.workstation, workstation) == 0)
            return u;
    }
    ADD_FAILURE() << "no demo user for " << workstation;
    throw std::invalid_argument(workstation);
}

// Opens a session as the demo user of the workstation; throws the connection's error when
// the server refuses it or cannot be reached. The connection's own socket is left as it is.
inline void signIn(const remote::ServerConnection& connection, const char* workstation) {
    const DemoUser& u = demoUser(workstation);
    connection.clone()->openSession(QString::fromLatin1(u.workstation), QString::fromLatin1(u.name),
                                    QString::fromLatin1(u.password));
}

}  // namespace kv::test
