// The methods of orders already sent: the account's orders, one order's lines and footer.
#pragma once

namespace kv::server {

class Dispatcher;
void registerOrderMethods(Dispatcher& d);

}  // namespace kv::server
