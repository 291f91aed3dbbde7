/*
 * Builds the desk service over the connection and login record, then runs the desk modally with
 * its balance button opening the open-balances window.
 */
#include "app/MasaAcici.h"

#include "account/Tbakiyesiparisler.h"
#include "desk/Tseccari.h"
#include "service/HesapServisi.h"
#include "service/MasaServisi.h"

namespace kv::app {

bool MasaAc(QWidget* sahip, remote::ServerConnection& bag, remote::TSonucBilgisi& bilgim) {
    const service::MasaServisi servis(bag, bilgim);
    desk::Tseccari masa(servis, bilgim, sahip);
    // References are safe here because the desk lives until masa.Ac() returns; each opening builds
    // an account service for the record the desk passes.
    masa.bakiyeleriAc = [&masa, &bag](const remote::TSonucBilgisi& kopya) {
        const service::HesapServisi hesap(bag, kopya);
        account::Tbakiyesiparisler::Ac(&masa, hesap, account::Tbakiyesiparisler::Yer::Masa);
    };
    return masa.Ac();
}

}  // namespace kv::app
