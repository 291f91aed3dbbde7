/*
 * Sets up and finishes the client side of TLS for the program's HTTPS connections.
 * clientTlsContext builds a context that accepts only TLS 1.2 or later and verifies the server
 * against a PEM file or the system's authorities. For each connection, expectServerName must run
 * on the SSL object before the handshake; after a failed handshake, throwHandshakeFailure turns
 * OpenSSL's verification result or the error code into a typed exception with a user-facing
 * message. The two loopback helpers decide and word when plain HTTP is refused.
 */
#include "remote/TlsClient.h"

#include <openssl/x509v3.h>
#include <boost/asio/ip/address.hpp>
#include <boost/beast/core/error.hpp>
#include <optional>

#include "remote/RemoteError.h"

namespace kv::remote {

namespace asio = boost::asio;
namespace beast = boost::beast;

namespace {

// The host as an IP address; nullopt for a name.
std::optional<asio::ip::address> ipAddress(const QString& host) {
    beast::error_code ec;
    const auto a = asio::ip::make_address(host.toStdString(), ec);
    return ec ? std::nullopt : std::optional<asio::ip::address>(a);
}

// Why the server's certificate was not accepted, in the user's words.
QString certificateFailure(long result, const QString& host) {
    // The phrase is written to follow the host in the caller's sentence. The five chain-of-trust
    // codes share one phrase, and codes not listed fall back to OpenSSL's own text for the code.
    switch (result) {
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return QStringLiteral("sertifikasının süresi dolmuş");
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return QStringLiteral("sertifikası henüz geçerli değil");
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return QStringLiteral("sertifikası %1 adına verilmemiş").arg(host);
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
            return QStringLiteral("sertifikası tanınan bir sertifika makamınca verilmemiş");
        case X509_V_ERR_CERT_REVOKED:
            return QStringLiteral("sertifikası iptal edilmiş");
        default:
            return QStringLiteral("sertifikası doğrulanamadı (%1)")
                .arg(QString::fromUtf8(X509_verify_cert_error_string(result)));
    }
}

}  // namespace

std::unique_ptr<asio::ssl::context> clientTlsContext(const QString& caFile) {
    auto ctx = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
    ctx->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                     asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                     asio::ssl::context::no_tlsv1_1);
    SSL_CTX_set_min_proto_version(ctx->native_handle(), TLS1_2_VERSION);
    ctx->set_verify_mode(asio::ssl::verify_peer);
    beast::error_code ec;
    // With no file the system's authorities are trusted, otherwise only those in the file; either
    // call reports failure through ec instead of throwing.
    if (caFile.isEmpty())
        ctx->set_default_verify_paths(ec);
    else
        ctx->load_verify_file(caFile.toStdString(), ec);
    if (ec) {
        throw UnsafeConnection(
            QStringLiteral("Güvenilen sertifikalar okunamadı%1: %2")
                .arg(caFile.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(caFile),
                     QString::fromStdString(ec.message())));
    }
    return ctx;
}

void expectServerName(SSL* ssl, const QString& host) {
    const std::string name = host.toStdString();
    // An IP literal is checked against the certificate's IP entries and is not sent as SNI, which
    // carries only names; a name is sent as SNI and enforced by SSL_set1_host.
    if (ipAddress(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), name.c_str());
    } else {
        SSL_set_tlsext_host_name(ssl, name.c_str());
        SSL_set1_host(ssl, name.c_str());
    }
}

void throwHandshakeFailure(SSL* ssl, const QString& host, const beast::error_code& ec,
                           const QString& timeoutText) {
    // The verification result is checked before ec because a refused certificate also ends the
    // handshake with an error, and naming the certificate tells the user more than the generic
    // code does.
    const long verified = SSL_get_verify_result(ssl);
    if (verified != X509_V_OK) {
        throw UnsafeConnection(
            QStringLiteral("Sunucunun kimliği doğrulanamadı: %1 %2. Bağlantı kurulmadı.")
                .arg(host, certificateFailure(verified, host)));
    }
    if (ec == beast::error::timeout)
        throw ConnectFailed(timeoutText);
    throw UnsafeConnection(QStringLiteral("%1 ile güvenli (TLS) bağlantı kurulamadı: %2")
                               .arg(host, QString::fromStdString(ec.message())));
}

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const auto a = ipAddress(host);
    return a && a->is_loopback();
}

QString plainHttpRefusal(const QString& host) {
    return QStringLiteral(
               "%1 adresine şifresiz (http) bağlantıya izin verilmiyor: şifre ve "
               "oturum anahtarı açıkta giderdi. Sunucu adresi https olmalı.")
        .arg(host);
}

}  // namespace kv::remote
