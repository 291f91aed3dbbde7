/*
 * Reports an uncaught error in a modal critical box and installs that report for the errors of
 * background calls.
 */
#include "platform/widgets/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/BackgroundCall.h"
#include "platform/widgets/SystemSound.h"

namespace kv::platform {

void showErrorBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Hata"), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("HataRaporu"));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
    // The sound plays before exec, which blocks until the box is closed.
    beep();
    box.exec();
}

void installErrorBox() {
    setErrorReport(showErrorBox);
}

}  // namespace kv::platform
