// The older and mobile twins of the stock and basket lists, the mobile order, and the methods
// that hand over a file or picture of the distributor without naming it.
#pragma once

#include <string>

namespace kv::server {

class Dispatcher;

// `updateFile` is the program file DosyaIndir sends (the web host's update file); empty for
// none.
void registerVariantMethods(Dispatcher& d, const std::string& updateFile);

}  // namespace kv::server
