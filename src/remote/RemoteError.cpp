/*
 * Turns a server's error answer into the text shown to the user, preferring the message nested in
 * its JSON error body.
 */
#include "remote/RemoteError.h"

#include <rapidjson/document.h>

namespace kv::remote {

QString answerMessage(int httpStatus, std::string_view body) {
    rapidjson::Document d;
    // The length is passed because a string_view need not end in a null character.
    d.Parse(body.data(), body.size());
    if (!d.HasParseError() && d.IsObject()) {
        const auto err = d.FindMember("error");
        if (err != d.MemberEnd() && err->value.IsObject()) {
            const auto msg = err->value.FindMember("message");
            if (msg != err->value.MemberEnd() && msg->value.IsString()) {
                return QString::fromUtf8(msg->value.GetString(),
                                         qsizetype(msg->value.GetStringLength()));
            }
        }
    }
    // Reached when the body does not parse, is not an object, or lacks a string error.message; for
    // example, a 502 with an HTML body gives this status text.
    return QStringLiteral("Sunucu hatası (HTTP %1)").arg(httpStatus);
}

}  // namespace kv::remote
