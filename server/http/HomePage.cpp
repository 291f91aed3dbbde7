/*
 * Defines the exported home-page pointer as the text built in by HomePageText.h.
 */
#include "http/HomePage.h"

#include "HomePageText.h"

namespace kv::server {

const char* const kHomePage = kHomePageText;

}  // namespace kv::server
