// The stock pictures over the remote interface: whole, as the web host serves them (a stream,
// a JSON array of bytes, hexadecimal text) and small (a thumbnail scaled from the whole one).
#pragma once

namespace kv::server {

class Dispatcher;

// The box a small picture fits in.
inline constexpr int kSmallPictureWidth = 120;
inline constexpr int kSmallPictureHeight = 90;

void registerPictureMethods(Dispatcher& d);

}  // namespace kv::server
