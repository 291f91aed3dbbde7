/*
 * Builds and runs the program's message boxes. MesajKutusu hands the work to the UI thread, where
 * show first uses up any answer queued for tests. Otherwise it builds a centred OrtaKutu, gives
 * its buttons Turkish captions and the requested focus from kButtons, and maps the clicked
 * standard button back to a MesajDugmesi. The font size and the queued answer live in
 * function-local statics shared by every call.
 */
#include "common/MesajKutusu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <utility>

#include "platform/BackgroundCall.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/SystemSound.h"

namespace kv::common {

namespace {

// 0, the starting value, means no size was set and the box keeps its default font.
int& fontPixelSize() {
    static int px = 0;
    return px;
}

std::optional<MesajDugmesi>& sonrakiCevap() {
    static std::optional<MesajDugmesi> cevap;
    return cevap;
}

struct ButtonInfo {
    QMessageBox::StandardButton button;
    const char* caption;
    int focusCode;
    MesajDugmesi result;
};
// An odak that matches no focusCode here, such as 7, sets no default button and no focus.
constexpr ButtonInfo kButtons[] = {
    {QMessageBox::Yes, "Evet", 0, MesajDugmesi::Evet},
    {QMessageBox::No, "Hayır", 1, MesajDugmesi::Hayir},
    {QMessageBox::Ok, "Tamam", 2, MesajDugmesi::Tamam},
    {QMessageBox::Cancel, "Vazgeç", 3, MesajDugmesi::Vazgec},
    {QMessageBox::Abort, "İptal", 4, MesajDugmesi::Iptal},
    {QMessageBox::Retry, "Tekrar", 5, MesajDugmesi::Tekrar},
    {QMessageBox::Ignore, "Atla", 6, MesajDugmesi::Atla},
    {QMessageBox::NoToAll, "Tümüne Hayır", 8, MesajDugmesi::TumuneHayir},
    {QMessageBox::YesToAll, "Tümüne Evet", 9, MesajDugmesi::TumuneEvet},
    {QMessageBox::Help, "Yardım", 10, MesajDugmesi::Yardim},
};

// A message box that places itself in the middle of the screen once it has its size.
class OrtaKutu : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        const QWidget* p = parentWidget();
        QScreen* ekran = p ? p->screen() : QGuiApplication::primaryScreen();
        if (!ekran)
            return;
        // This runs after the base showEvent, so frameGeometry already has the box's size when the
        // box is centred.
        QRect r = frameGeometry();
        r.moveCenter(ekran->availableGeometry().center());
        move(r.topLeft());
    }
};

MesajDugmesi show(const QString& metin, MesajTuru tur, QMessageBox::StandardButtons dugmeler,
                  int odak) {
    // std::exchange clears the queued answer as it reads it, so one queued answer closes only one
    // box.
    if (std::optional<MesajDugmesi> cevap = std::exchange(sonrakiCevap(), std::nullopt))
        return *cevap;
    static const char* const kTitles[] = {"Uyarı", "Hata", "Bilgi", "Soru"};
    static const QMessageBox::Icon kIcons[] = {QMessageBox::Warning, QMessageBox::Critical,
                                               QMessageBox::Information, QMessageBox::Question};
    // The enum values 0 to 3 index kTitles and kIcons directly.
    const int k = int(tur);
    OrtaKutu box(kIcons[k], QString::fromUtf8(kTitles[k]), metin, dugmeler,
                 QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MesajKutusu"));
    if (fontPixelSize() > 0)
        box.setFont(platform::uiFont(fontPixelSize()));
    for (const ButtonInfo& b : kButtons) {
        if (QAbstractButton* btn = box.button(b.button)) {
            btn->setText(QString::fromUtf8(b.caption));
            if (b.focusCode == odak) {
                // QMessageBox creates its standard buttons as QPushButton, which is why the cast
                // is made.
                box.setDefaultButton(static_cast<QPushButton*>(btn));
                btn->setFocus();
            }
        }
    }
    platform::beep();
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const ButtonInfo& b : kButtons) {
        if (b.button == clicked)
            return b.result;
    }
    return MesajDugmesi::Vazgec;  // closed without a button
}

}  // namespace

void setMesajKutusuFontPixelSize(int px) {
    fontPixelSize() = px;
}

void setSonrakiCevap(std::optional<MesajDugmesi> cevap) {
    sonrakiCevap() = cevap;
}

MesajDugmesi MesajKutusu(const QString& metin, MesajTuru tur, QMessageBox::StandardButtons dugmeler,
                         int odak) {
    MesajDugmesi result = MesajDugmesi::Vazgec;
    // result is captured by reference and read after the call, so this relies on runOnUiThread
    // having run the lambda before it returns.
    platform::runOnUiThread([&] { result = show(metin, tur, dugmeler, odak); });
    return result;
}

}  // namespace kv::common
