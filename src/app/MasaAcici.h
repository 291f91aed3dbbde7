// Opening the representatives' customer selection desk, from the login and from "Başka Cari
// Seç": the desk with its customer balances wired to the open balances window.
#pragma once

#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"

class QWidget;

namespace kv::app {

// Loads the desk's counters and shows it modally; true when a customer was chosen (the login
// record then names it).
bool MasaAc(QWidget* sahip, remote::ServerConnection& bag, remote::TSonucBilgisi& bilgim);

}  // namespace kv::app
