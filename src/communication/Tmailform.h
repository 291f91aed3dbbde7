// "Mail Gönder": a dealer's mail to the distributor. The client hands subject, text and the
// dealer's account details to the server, which sends it.
#pragma once

#include <QDialog>
#include <memory>

#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv::communication {

class Tmailform : public QDialog {
    Q_OBJECT
  public:
    static Tmailform* Ac(QWidget* owner, const remote::TSonucBilgisi& bilgi,
                         const remote::ServerConnection& ana);

    std::shared_ptr<remote::ServerConnection> con;
    remote::TSonucBilgisi Bilgim;

    QLineEdit* baslik;     // "Konu:"
    QPlainTextEdit* konu;  // "Mail:"
    QPushButton* Button2;  // "Gönder"
    QPushButton* Button1;  // "Kapat"

    void Button2Click();
    void Button1Click();

  signals:
    // A send has ended, with its outcome (after its message box).
    void gonderildi(bool basarili);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    explicit Tmailform(QWidget* owner);
};

}  // namespace kv::communication
