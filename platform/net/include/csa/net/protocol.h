#pragma once

namespace csa {

// Methods that every server answers under any module name (see docs/protocol.md).
inline constexpr char kSignOnMethod[] = "SignOn";   // (operator, password) -> token (bytes)
inline constexpr char kResumeMethod[] = "Resume";   // (token) -> operator code (text)
inline constexpr char kSignOffMethod[] = "SignOff"; // () -> null; revokes the connection's token

// Error codes of refused calls.
inline constexpr char kNotSignedOn[] = "not_signed_on";
inline constexpr char kSignOnFailed[] = "sign_on_failed";
inline constexpr char kInvalidSession[] = "invalid_session";
inline constexpr char kUnknownModule[] = "unknown_module";
inline constexpr char kUnknownMethod[] = "unknown_method";
inline constexpr char kServerUnavailable[] = "unavailable"; // the connection's state could not be set up
inline constexpr char kInternalError[] = "internal";
// A result in parts given up because its client hung up, or stopped reading it.
inline constexpr char kClientGone[] = "client_gone";
inline constexpr char kClientStalled[] = "client_stalled";

} // namespace csa
