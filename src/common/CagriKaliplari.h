// The three ways a window calls the server: in the background with the tab's wait image, in
// place on a clone of the main connection, and in place on the main connection itself.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "common/BaglantiKur.h"
#include "remote/ServerConnection.h"

class QLabel;
class QWidget;

namespace kv::platform {
class DetachableModel;
class MemTable;
}  // namespace kv::platform

namespace kv::common {

// Shows and starts, or hides and stops, a tab's wait image (nothing for none).
void BekleResmi(QLabel* resim, bool goster);
// The error box of a connection that could not be opened.
void BaglantiMesaji();

struct ArkaPlanYukleme {
    // The window that owns the wait image, the grid and its model: the continuation is
    // dropped once it is gone (the grid stands in for it when it is not given).
    QObject* pencere = nullptr;
    QLabel* bekleResmi = nullptr;                // the tab's wait image, shown and started
    QWidget* grid = nullptr;                     // disabled while loading
    platform::DetachableModel* model = nullptr;  // detached while the worker fills its table
    // Guarded loads turn any error of the work into the connection message; unguarded ones
    // let it reach the application's error report.
    bool korumali = true;
    // The tab's table. The worker fills a table of the load's own; on success that table
    // becomes this one on the UI thread, so the worker never touches what a window shows.
    platform::MemTable* tablo = nullptr;
    // The tab's count of started loads (kept by the window). A load that a later one has
    // overtaken ends silently: the grid stays disabled and bound off until the latest ends,
    // and only the latest result is shown.
    int* yuklemeNo = nullptr;
};

// Starts a background load: `is` runs on a worker with an opened clone of `ana` and fills the
// load's own table (the proxy work and the copy); `devam` runs on the UI thread afterwards,
// after the result has replaced the tab's table (`alindi` true) or not (a failure), the grid
// is bound and enabled again, and before the connection message, if any.
void arkaPlandaYukle(const ArkaPlanYukleme& y, const remote::ServerConnection& ana,
                     std::function<void(remote::ServerConnection&, platform::MemTable&)> is,
                     std::function<void(bool alindi)> devam = {});

// In place on a clone: opens it (with the connection message on failure), runs `is`, closes
// it. An exception of `is` goes to the application's error report, as an unhandled error of
// a user action would. Returns true when `is` ran to its end. Usable on a worker thread.
bool klondaCagir(const remote::ServerConnection& ana,
                 const std::function<void(remote::ServerConnection&)>& is);

// In place on the main connection: opens it (with the connection message on failure), runs
// `is`, closes it afterwards whatever happened; errors of `is` as in klondaCagir.
bool anaBaglantidaCagir(remote::ServerConnection& ana,
                        const std::function<void(remote::ServerConnection&)>& is);

}  // namespace kv::common
