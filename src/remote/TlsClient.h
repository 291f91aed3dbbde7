// What every HTTPS client of the program does alike: whom it trusts, which name the server's
// certificate must carry, how a refused certificate is told to the user, and when plain HTTP
// may carry a password or a token at all.
#pragma once

#include <openssl/ssl.h>
#include <QString>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/error.hpp>
#include <memory>

namespace kv::remote {

// TLS 1.2 or 1.3, the server verified against the authorities of `caFile` (PEM), or the
// system's when it is empty; throws UnsafeConnection when the file cannot be read.
std::unique_ptr<boost::asio::ssl::context> clientTlsContext(const QString& caFile);

// Before the handshake: the certificate must name the host as it was addressed, by its IP
// address or by its name (which is also sent to the server, for a server of several names).
void expectServerName(SSL* ssl, const QString& host);

// After a failed handshake: UnsafeConnection naming why the certificate was refused, or why
// no TLS could be agreed; ConnectFailed(`timeoutText`) when the handshake timed out.
[[noreturn]] void throwHandshakeFailure(SSL* ssl, const QString& host,
                                        const boost::beast::error_code& ec,
                                        const QString& timeoutText);

// Whether the host is this computer (localhost or a loopback address).
bool isLoopbackHost(const QString& host);
// The refusal of plain HTTP to a host off this computer.
QString plainHttpRefusal(const QString& host);

}  // namespace kv::remote
