// What the server declares of each remote method besides its catalogue entry: who may call it,
// on which thread it runs, and the role of each parameter that is more than a plain value.
// One declaration per method (MethodDeclarations.cpp); the dispatcher checks the roles the
// same way for every method, and a handler reads its parameters by name.
#pragma once

#include <string_view>
#include <vector>

namespace kv::server {

// Whether a method needs a session. Open methods are those a workstation needs before its
// user has signed in (the lookup, the account request, the forgotten password) and the two
// echo methods.
enum class Access { Session, Open };

// Where a call runs: on a storage worker of the pool, or on the transport's own thread (an
// open method that needs no storage and costs no more than a pass over its parameters).
enum class Runs { Pool, Inline };

enum class Role {
    // The account the call acts for (an int32, or a text holding a whole number): the session
    // must be allowed it, else 403.
    Account,
    // As Account, but 0 names no account: the handler checks what the call names by its own
    // number (the balances window, the desk's reports).
    AccountOrNone,
    // A login record (TSonucBilgisi): the account it names is checked as Account.
    LoginRecord,
    // A login record the method reads nothing of (its answer is the session user's alone, and
    // the client sends a newly created record): not checked.
    UncheckedRecord,
    // A text the server keeps: at most maxChars characters and no NUL, else 400; checked when
    // the handler reads it, in the handler's order.
    FreeText,
    // Numbers of things that belong to an account; their handlers check the owner (a
    // basket line, an order, an order line, a ledger movement) or answer what every session
    // may see (a published document).
    BasketLine,
    Order,
    OrderLine,
    Movement,
    Document,
    // Who gives a line or an order: never trusted, the session's user is.
    Giver,
};

struct ParamRole {
    std::string_view name;
    Role role;
    int maxChars = 0;            // FreeText: the longest text kept
    std::string_view what = {};  // FreeText: the text's name for the caller
};

struct MethodDeclaration {
    std::string_view method;
    Access access = Access::Session;
    Runs runs = Runs::Pool;
    std::vector<ParamRole> roles;

    // The role of an in-parameter, nullptr for a plain value.
    const ParamRole* role(std::string_view param) const;
};

// The declaration of a catalogue method; nullptr for a name the table does not hold.
const MethodDeclaration* findDeclaration(std::string_view method);
// Every declaration, in the catalogue's order.
const std::vector<MethodDeclaration>& methodDeclarations();

}  // namespace kv::server
