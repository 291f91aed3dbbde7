// The longest texts the server keeps from a call, in characters, each fitting its use. A
// longer text, or one holding a NUL character, is refused (400) before anything is written.
#pragma once

#include <QString>

namespace kv::server {

inline constexpr int kMaxOrderNote = 2000;    // the note of an order (SiparisKaydet)
inline constexpr int kMaxDeletionNote = 500;  // why a basket line was deleted (SepetSatirSil)
inline constexpr int kMaxMailSubject = 200;   // the subject of a request or mail (baslik)
inline constexpr int kMaxMailText = 5000;     // the text of a mail (konu)
inline constexpr int kMaxRequestField = 250;  // every other field of a request or mail
inline constexpr int kMaxSessionField = 250;  // workstation, computer, user and addresses
                                              // of a login record kept in the session log

// Throws RequestError when the text is longer than maxChars characters or holds a NUL;
// `what` names the text for the caller ("Sipariş açıklaması").
void requireStorableText(const QString& text, const QString& what, int maxChars);

}  // namespace kv::server
