// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's own words: its lines at start and stop, and the short bodies of its error
// answers. %1, %2, ... are filled in (Fill).

#include "Translate.h"

namespace ravik::service::texts {

// What the service's lines begin with: its own name, the same in every language.
inline constexpr char kLinePrefix[] = "ravik-display serve: ";
// %1 the device, %2 the address.
inline constexpr TrText kServing =
    TrNoop("Service", "serving %1 at %2 (stop with Ctrl+C or SIGTERM)");
inline constexpr TrText kStopped = TrNoop("Service", "stopped");
inline constexpr TrText kListenFailed =
    TrNoop("Service", "the listening socket failed; start the service again");
// %1 the file, %2 why.
inline constexpr TrText kCannotReadToken =
    TrNoop("Service", "cannot read the token from %1: %2; check its name and permissions");
inline constexpr TrText kNoSuchFile = TrNoop("Service", "no such file");
inline constexpr TrText kNotARegularFile = TrNoop("Service", "it is not a readable regular file");
inline constexpr TrText kNoToken = TrNoop("Service", "it holds no token");
// %1 the address, %2 the system's reason.
inline constexpr TrText kCannotListen =
    TrNoop("Service", "cannot listen on %1: %2; choose another --listen address or port");
inline constexpr TrText kBadListen =
    TrNoop("Service", "--listen needs HOST:PORT, such as 127.0.0.1:8080 or [::1]:8080");
// %1 the address.
inline constexpr TrText kNeedsToken =
    TrNoop("Service",
           "--listen %1 is not a loopback address; a token is needed: give --token-file FILE (an "
           "address other than loopback is reachable from other machines)");

// Bodies of error answers.
inline constexpr TrText kBadToken =
    TrNoop("Service", "a bearer token is needed: send 'Authorization: Bearer "
                      "TOKEN' (or ?token=TOKEN) with the token in --token-file");
inline constexpr TrText kTooManyClients =
    TrNoop("Service", "too many clients are connected; try again when one has left");
inline constexpr TrText kNotFound =
    TrNoop("Service", "no such path; try /, /snapshot.png, /stream.mjpg, /events or /state");
inline constexpr TrText kBadRequest = TrNoop("Service", "the request is malformed");
inline constexpr TrText kBodyTooLarge =
    TrNoop("Service", "the request's body is larger than 16 MiB");
inline constexpr TrText kStopping = TrNoop("Service", "the service is stopping");
inline constexpr TrText kNoFrameInTime =
    TrNoop("Service", "no frame arrived in time; check the device, then try again");
inline constexpr TrText kLogoNotAllowed = TrNoop(
    "Service", "programming the start-up picture is off; start the service with --allow-logo");
inline constexpr TrText kCannotAnswer = TrNoop("Service", "the request could not be answered");

// POST /logo's reasons.
inline constexpr TrText kNotAPicture = TrNoop(
    "Service", "the request's body is not a picture this program reads; send a PNG or BMP file");
inline constexpr TrText kPictureTooLarge =
    TrNoop("Service", "the picture is larger than 640 x 480; add ?fit to scale it down");
inline constexpr TrText kLogoStopping =
    TrNoop("Service", "the service is stopping; the start-up picture was not programmed");

}  // namespace ravik::service::texts
