// The Turkish message box of the program.
#pragma once

#include <QMessageBox>
#include <QString>
#include <optional>

namespace kv::common {

enum class MesajTuru { Uyari = 0, Hata = 1, Bilgi = 2, Soru = 3 };

// The button that closed a box. The values are the legacy result codes, for the one place
// that has to hand a number on (int(d)); the program compares the names.
enum class MesajDugmesi {
    Tamam = 1,
    Vazgec = 2,  // also a box closed without a button
    Iptal = 3,
    Tekrar = 4,
    Atla = 5,
    Evet = 6,
    Hayir = 7,
    Yardim = 9,
    TumuneHayir = 13,
    TumuneEvet = 14,
};

// Shows a modal, centred box with the kind's title, icon and sound, Turkish captions on its
// buttons and the keyboard focus on the button given by its code (0 Yes, 1 No, 2 OK,
// 3 Cancel, 4 Abort, 5 Retry, 6 Ignore, 8 No to all, 9 Yes to all, 10 Help), and returns the
// button pressed. Shown on the UI thread; a worker's call is handed over there.
MesajDugmesi MesajKutusu(const QString& metin, MesajTuru tur, QMessageBox::StandardButtons dugmeler,
                         int odak);

// For tests: the next box is not shown and is answered with this button (once). Nothing
// clears a pending answer.
void setSonrakiCevap(std::optional<MesajDugmesi> cevap);

// The pixel size of the boxes' text (the main window sets 15).
void setMesajKutusuFontPixelSize(int px);

}  // namespace kv::common
