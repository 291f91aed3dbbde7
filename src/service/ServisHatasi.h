// How a call of a service ended without its answer: the kind, for what the window does next,
// and the text to show, in the server's own words where the server said why.
#pragma once

#include <QString>
#include <exception>

namespace kv::service {

struct ServisHatasi {
    enum class Tur {
        Baglanamadi,   // no connection could be opened (again): nothing of the call was sent
        Reddedildi,    // the server refused the call (4xx): nothing was changed
        SunucuHatasi,  // the server failed (5xx) or its answer could not be read
        Kesildi,       // the connection broke off during the call: a write may have gone
    };
    Tur tur = Tur::SunucuHatasi;
    QString mesaj;
    int durum = 0;  // the HTTP status, 0 without an answer
    QString neden;  // for a connection that could not be opened: the transport's words (logs)

    // What a window shows: the connection message when the server was not reached or the
    // connection broke off, otherwise the server's own words.
    QString gosterilecekMesaj() const;

    // The error of an exception thrown by a call once its connection was open.
    static ServisHatasi cagriHatasi(const std::exception_ptr& hata);
    static ServisHatasi baglanamadi(const QString& neden);
};

// The connection message of the program.
inline constexpr const char* kBaglantiKurulamiyor =
    "Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!";

}  // namespace kv::service
