// Every failure of a remote call, whatever its cause, reaches the caller as one of these,
// carrying the text to show the user (the server's own message where there is one).
#pragma once

#include <QString>
#include <stdexcept>
#include <string_view>

namespace kv::remote {

class RemoteError : public std::runtime_error {
  public:
    explicit RemoteError(const QString& message, int httpStatus = 0)
        : std::runtime_error(message.toStdString()), message_(message), httpStatus_(httpStatus) {}
    const QString& message() const { return message_; }
    // The HTTP status of a server failure (400, 500, ...); 0 for a transport failure.
    int httpStatus() const { return httpStatus_; }

  private:
    QString message_;
    int httpStatus_;
};

// The connection could not be opened (the server is not reachable): nothing of the call that
// was to go over it has been sent.
class ConnectFailed : public RemoteError {
  public:
    using RemoteError::RemoteError;
};

// The connection could not be made safe, so nothing was sent: the server's certificate did
// not verify (the message names why), or a password or token would have gone in clear text
// to an address off this computer without the deployment settings allowing it.
class UnsafeConnection : public ConnectFailed {
  public:
    using ConnectFailed::ConnectFailed;
};

// The server would not open a session: an unknown workstation, a wrong name or password or an
// inactive account (401), or too many failed attempts from this address (429). The message
// is the server's.
class SessionRefused : public RemoteError {
  public:
    using RemoteError::RemoteError;
};

// The text of a server's error answer: the message of its error body
// ({"error": {"message": ...}}), or the status when the body holds none.
QString answerMessage(int httpStatus, std::string_view body);

}  // namespace kv::remote
