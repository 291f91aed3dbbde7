// The program's one sound (the message boxes' kinds share it).
#pragma once

namespace kv::platform {

void beep();

}  // namespace kv::platform
