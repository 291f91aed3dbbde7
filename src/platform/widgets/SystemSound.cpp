/*
 * Plays the platform's alert sound through QApplication::beep.
 */
#include "platform/widgets/SystemSound.h"

#include <QApplication>

namespace kv::platform {

void beep() {
    QApplication::beep();
}

}  // namespace kv::platform
