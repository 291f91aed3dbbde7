/*
 * Carries out server calls in three shapes on top of BaglantiKur. A background load has a worker
 * that fills a private table and a UI-thread continuation that swaps that table in. Two in-place
 * calls open a connection, run the work under calistir and close it. Kapatici ties closing to
 * scope, so an exception of the work still closes the connection, and calistir turns any exception
 * into a report and a false result.
 */
#include "common/CagriKaliplari.h"

#include <QLabel>
#include <QMovie>
#include <QWidget>
#include <exception>

#include "common/MesajKutusu.h"
#include "platform/BackgroundCall.h"
#include "platform/DetachableModel.h"
#include "platform/MemTable.h"

namespace kv::common {

namespace {

const QString kBaglantiMesaji = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");

// Closes the connection when the work leaves, also by an exception.
struct Kapatici {
    remote::ServerConnection& baglanti;
    ~Kapatici() { baglanti.close(); }
};

// Runs the work on an open connection, closes the connection whatever happened and hands an
// error to the application's report.
bool calistir(remote::ServerConnection& baglanti,
              const std::function<void(remote::ServerConnection&)>& is) {
    // The exception is kept and reported only after the try block, so Kapatici has already closed
    // the connection when the report runs.
    std::exception_ptr hata;
    try {
        Kapatici kapat{baglanti};
        is(baglanti);
    } catch (...) {
        hata = std::current_exception();
    }
    if (hata) {
        platform::reportError(hata);
        return false;
    }
    return true;
}

}  // namespace

void BekleResmi(QLabel* l, bool goster) {
    if (!l)
        return;
    l->setVisible(goster);
    if (QMovie* m = l->movie())
        goster ? m->start() : m->stop();
}

void BaglantiMesaji() {
    MesajKutusu(kBaglantiMesaji, MesajTuru::Hata, QMessageBox::Ok, 2);
}

void arkaPlandaYukle(const ArkaPlanYukleme& y, const remote::ServerConnection& ana,
                     std::function<void(remote::ServerConnection&, platform::MemTable&)> is,
                     std::function<void(bool alindi)> devam) {
    // Shared by the worker and the continuation; handed over through the background call.
    struct Durum {
        platform::MemTable sonuc;
        bool hata = false;
        bool tamam = false;
    };
    // Held by a shared pointer because both lambdas capture it and outlive this call; the worker
    // writes it and the continuation reads it afterwards.
    auto d = std::make_shared<Durum>();
    BekleResmi(y.bekleResmi, true);
    if (y.grid)
        y.grid->setEnabled(false);
    if (y.model)
        y.model->detach();
    // The load's number, or 0 when the window keeps no count; the overtaken check in the
    // continuation is then skipped.
    const int no = y.yuklemeNo ? ++*y.yuklemeNo : 0;
    // The worker works on its own clone and does not use `ana` itself.
    std::shared_ptr<remote::ServerConnection> klon = ana.clone();
    const bool korumali = y.korumali;
    // QPointer copies let the continuation skip a wait image or grid destroyed while the load ran.
    QPointer<QLabel> bekleResmi = y.bekleResmi;
    QPointer<QWidget> grid = y.grid;
    platform::DetachableModel* model = y.model;
    platform::MemTable* tablo = y.tablo;
    int* yuklemeNo = y.yuklemeNo;
    platform::runInBackground(
        y.pencere ? y.pencere : static_cast<QObject*>(y.grid),
        [d, klon, korumali, is = std::move(is)] {
            // No message box is opened here; the continuation shows BaglantiMesaji on the UI
            // thread when hata is set.
            if (!BaglantiKur(*klon, false)) {
                d->hata = true;
                return;
            }
            Kapatici kapat{*klon};
            if (!korumali) {
                is(*klon, d->sonuc);  // an error goes on to the report, after the continuation
                d->tamam = true;
                return;
            }
            try {
                is(*klon, d->sonuc);
                d->tamam = true;
            } catch (...) {
                // Here tamam stays false, so the continuation does not swap the partial sonuc in
                // and shows the connection message instead.
                d->hata = true;
            }
        },
        [d, no, yuklemeNo, bekleResmi, grid, model, tablo, devam = std::move(devam)] {
            // Example: loads 1 and 2 start and load 1 ends after load 2 started, so no is 1 and
            // *yuklemeNo is 2, and load 1 returns without touching grid, model or table.
            if (yuklemeNo && no != *yuklemeNo)
                return;  // overtaken: the latest load finishes the tab
            if (d->tamam && tablo)
                tablo->swapContents(d->sonuc);
            if (model)
                model->attach();
            if (grid)
                grid->setEnabled(true);
            BekleResmi(bekleResmi, false);
            if (devam)
                devam(d->tamam);
            if (d->hata)
                BaglantiMesaji();
        });
}

bool klondaCagir(const remote::ServerConnection& ana,
                 const std::function<void(remote::ServerConnection&)>& is) {
    const std::unique_ptr<remote::ServerConnection> klon = ana.clone();
    // The clone is held by unique_ptr, so it is released on each return, the failed open included.
    if (!BaglantiKur(*klon, true))
        return false;
    return calistir(*klon, is);
}

bool anaBaglantidaCagir(remote::ServerConnection& ana,
                        const std::function<void(remote::ServerConnection&)>& is) {
    if (!BaglantiKur(ana, true))
        return false;
    return calistir(ana, is);
}

}  // namespace kv::common
