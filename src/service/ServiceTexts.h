#pragma once
// The service's own words: its lines at start and stop, and the short bodies of its error
// answers.

#include <string_view>

namespace ravik::service::texts {

inline constexpr std::string_view kNeedsToken =
    "a token is needed: give --token-file FILE (an address other than loopback is reachable "
    "from other machines)";
inline constexpr std::string_view kBadToken = "a bearer token is needed: send 'Authorization: "
                                              "Bearer TOKEN' (or ?token=TOKEN) with the token "
                                              "in --token-file\n";
inline constexpr std::string_view kTooManyClients =
    "too many clients are connected; try again when one has left\n";
inline constexpr std::string_view kNotFound =
    "no such path; try /, /snapshot.png, /stream.mjpg, /events or /state\n";
inline constexpr std::string_view kBadRequest = "the request is malformed\n";
inline constexpr std::string_view kBodyTooLarge = "the request's body is larger than 16 MiB\n";
inline constexpr std::string_view kStopping = "the service is stopping\n";
inline constexpr std::string_view kNoFrameInTime =
    "no frame arrived in time; check the device, then try again\n";
inline constexpr std::string_view kLogoNotAllowed =
    "programming the start-up picture is off; start the service with --allow-logo\n";

}  // namespace ravik::service::texts
