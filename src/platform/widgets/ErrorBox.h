// The program's default report of an error that nothing else caught: a box with the text.
#pragma once

#include <QString>

namespace kv::platform {

// Shows the error box ("Hata", one "Tamam" button) over the active window, with the sound.
void showErrorBox(const QString& message);

// Makes the error box the report of background calls' errors (platform/BackgroundCall.h).
// A program with windows calls it once at start-up.
void installErrorBox();

}  // namespace kv::platform
