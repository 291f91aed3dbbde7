// Deployment constants: where the distributor's servers are and how they are reached. Built
// in, and replaceable through the environment so that a deployment, a test or a local demo
// can point the client elsewhere:
//   KAVELTRIM_SERVER_URL   the application server as https://HOST:PORT (or http://...);
//                          without it KAVELTRIM_SERVER_HOST and KAVELTRIM_SERVER_PORT, plain
//   KAVELTRIM_WEB_URL      the web host (pictures, documents, the update), http(s)://.../
//   KAVELTRIM_IP_URL       the address echo page
//   KAVELTRIM_CA_FILE      the authorities (PEM) HTTPS servers are verified against; without
//                          it the system's store
//   KAVELTRIM_ALLOW_PLAIN_HTTP=1  lets plain HTTP carry the password and the session's token to
//                          an address off this computer (never needed for https addresses or
//                          for this computer)
#pragma once

#include <QString>

#include "remote/ServerConnection.h"

namespace kv::system::settings {

QString sunucuHost();
QString sunucuPort();
// The web host's base address, ending in "/".
QString webAdresi();
QString ipAdresi();
// The dealer web site's host name, the caption of its menu entry.
QString webSitesiAdi();

// Whether the application server is reached over HTTPS.
bool sunucuGuvenli();
QString guvenilenSertifikalar();
bool sifresizHttpIzinli();

// Sets the connection's host name, port and TLS settings to the server's, and the trusted
// authorities of every other HTTPS request of the program (pictures, documents, the update)
// to the deployment's.
void sunucuAdresiniAyarla(remote::ServerConnection& baglanti);

// The picture base address (the stock number is appended to it); set by the login.
QString ResimAdresi();
void setResimAdresi(const QString& adres);

}  // namespace kv::system::settings
