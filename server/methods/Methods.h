// The remote methods this server answers: every method of the catalogue.
#pragma once

#include <functional>
#include <string>

namespace kv::server {

class Dispatcher;

struct MethodOptions {
    // Called after a request or mail has been stored in the outbox (the delivery worker's
    // wake-up); none when nothing delivers.
    std::function<void()> mailStored;
    // The program file of the update (DosyaIndir); empty for none.
    std::string updateFile;
};

void registerMethods(Dispatcher& d, const MethodOptions& options = {});

}  // namespace kv::server
