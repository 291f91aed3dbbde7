// The catalogue searches: the desktop's search (Kaveltrim), its older and other-named twins,
// and the mobile searches, which answer the same items in the mobile transfer objects.
#pragma once

namespace kv::server {

class Dispatcher;

// The most items one mobile search answer carries.
inline constexpr int kMaxMobileItems = 1000;

void registerSearchMethods(Dispatcher& d);

}  // namespace kv::server
