// The dealer web site's home page, served at / by the web host. Its text is
// resources/home.html, built into the program (the build writes it into HomePageText.h).
#pragma once

namespace kv::server {

extern const char* const kHomePage;

}  // namespace kv::server
