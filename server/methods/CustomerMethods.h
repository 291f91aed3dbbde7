#pragma once

namespace kv::server {

class Dispatcher;

// The representatives' customer desk: CariAra, CariSepetVer, SepetSayisi, TusSonuclariVer.
void registerCustomerMethods(Dispatcher& d);

}  // namespace kv::server
