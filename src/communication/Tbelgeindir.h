// "Dosya İndir": fetches one published document, shows the progress, saves it on the desktop
// under the name the server gives (or "ad (2).uzantı", ... when another file has that name)
// and opens it with the desktop's program for it. The window lives for one download; after a
// successful one it shows where the document is for a few seconds, then closes itself.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <functional>
#include <memory>

#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace kv::communication {

class Tbelgeindir : public QDialog {
    Q_OBJECT
  public:
    static Tbelgeindir* Yeni(QWidget* owner, const remote::TSonucBilgisi& bilgi,
                             const QString& aciklama, int sirano);

    bool indirildi = false;
    int _Siranosu = 0;
    remote::TSonucBilgisi s;
    std::shared_ptr<remote::ServerConnection> bag;

    QLabel* sLabel1;
    QLabel* bilgi;
    QProgressBar* ProgressBar1;
    QWidget* Panel1;
    QPushButton* Button1;  // "Kapat"

    // The progress line after `alinan` of `toplam` bytes (toplam > 0).
    static QString ilerlemeMetni(qint64 alinan, qint64 toplam);
    // The document's bytes read from `akis` in chunks of 1024 until a read returns fewer;
    // `ilerleme` hears the bytes so far after each chunk.
    static QByteArray parcaParcaOku(QIODevice& akis, const std::function<void(qint64)>& ilerleme);
    // Whether a name from the server is a plain file name that stays in the folder it is
    // joined to: not empty, no path separator, not "." or "..", no control character.
    static bool duzDosyaAdi(const QString& adi);
    // For tests: what opens the saved file (the desktop's default program otherwise).
    static void setDosyaAcici(std::function<void(const QString& yol)> acici);

    // What the server answered: copied with its progress, checked against the announced size
    // and saved (or the error line).
    void indirilenIsle(const QByteArray& akis, qint64 boyut, const QString& adi);

    void Button1Click();
    void reject() override;

  signals:
    // The attempt has ended (saved or not).
    void bitti();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    explicit Tbelgeindir(QWidget* owner);
    void FormActivate();
    void indir();
    void kaydet(const QByteArray& veri, const QString& adi);
    void sonlandir();

    bool calisiyor_ = false;
};

}  // namespace kv::communication
