// How the services call the server: on the pool of background calls, never on the UI thread,
// each worker thread on a connection of its own that it keeps open between calls (HTTP/1.1
// keep-alive) and opens again, with retries, only when it has none; the answer or a typed
// error is handed to a continuation on the UI thread, dropped when its window is gone.
#pragma once

#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/BackgroundCall.h"
#include "remote/ServerConnection.h"
#include "service/ServisHatasi.h"

namespace kv::service {

// An answer or the reason there is none.
template <class T>
struct Sonuc {
    std::optional<T> deger;
    std::optional<ServisHatasi> hata;
    bool tamam() const { return deger.has_value(); }
};

class CagriYurutucu {
  public:
    // Connection attempts before a call gives up, and the pause after each failed one.
    static constexpr int kDenemeSayisi = 11;
    static constexpr int kBeklemeMs = 500;

    explicit CagriYurutucu(const remote::ServerConnection& ana) : ana_(ana) {}

    // Runs `is` on a worker with that thread's kept connection to the server of `ana` (as
    // the parameters stand now), then `devam` on the UI thread with its answer or its error,
    // unless `pencere` is gone by then.
    template <class T>
    void calistir(QObject* pencere, std::function<T(remote::ServerConnection&)> is,
                  std::function<void(Sonuc<T>)> devam) const {
        auto sonuc = std::make_shared<Sonuc<T>>();
        platform::runInBackground(
            pencere,
            [ref = ana_.ref(), sonuc, is = std::move(is)] {
                remote::ServerConnection& c = ref.onThisThread();
                if (auto hata = baglan(c)) {
                    sonuc->hata = std::move(hata);
                    return;
                }
                try {
                    sonuc->deger.emplace(is(c));
                } catch (...) {
                    sonuc->hata = ServisHatasi::cagriHatasi(std::current_exception());
                }
            },
            [sonuc, devam = std::move(devam)] { devam(std::move(*sonuc)); });
    }

    // Opens the worker's connection when it is not open: up to kDenemeSayisi attempts with a
    // pause after each failure. Never on the UI thread (a debug build stops there).
    static std::optional<ServisHatasi> baglan(remote::ServerConnection& c);

  private:
    const remote::ServerConnection& ana_;
};

}  // namespace kv::service
