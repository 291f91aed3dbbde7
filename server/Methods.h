// The remote methods this server answers; every other catalogue method answers that it is
// not in service yet.
#pragma once

#include <functional>

namespace kv::server {

class Dispatcher;

// `mailStored` is called after a request or mail has been stored in the outbox (the delivery
// worker's wake-up); none when nothing delivers.
void registerMethods(Dispatcher& d, std::function<void()> mailStored = {});

}  // namespace kv::server
