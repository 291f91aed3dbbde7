// The dealer web site's home page, served at / by the web host.
#pragma once

namespace kv::server {

extern const char* const kHomePage;

}  // namespace kv::server
