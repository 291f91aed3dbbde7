// The errors a method raises, each answered with its own status and its message.
#pragma once

#include <QString>
#include <stdexcept>

namespace kv::server {

// An error a handler raises to answer 500 with its message.
class MethodError : public std::runtime_error {
  public:
    explicit MethodError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A request the method refuses as it was sent (a text too long, a character that has no
// place in it): 400 with the message, nothing changed.
class RequestError : public MethodError {
  public:
    using MethodError::MethodError;
};

// A call refused for who makes it: 401 (no session, or it expired, or its user may no
// longer sign in), 403 (the session may not act for the account the call names) or 429 (too
// many failed attempts or requests from the caller). Nothing is changed.
class AccessError : public MethodError {
  public:
    AccessError(int status, const QString& message) : MethodError(message), status_(status) {}
    int status() const { return status_; }

  private:
    int status_;
};

}  // namespace kv::server
