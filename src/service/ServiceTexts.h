#pragma once
// The service's own words: its lines at start and stop, and the short bodies of its error
// answers. %1, %2, ... are filled in (FillIn.h).

namespace ravik::service::texts {

inline constexpr char kServiceContext[] = "Service";

// The start and the end, after "ravik-display serve: ".
inline constexpr char kLinePrefix[] = "ravik-display serve: ";
// %1 the device, %2 the address.
inline constexpr char kServing[] = "serving %1 at %2 (stop with Ctrl+C or SIGTERM)";
inline constexpr char kStopped[] = "stopped";
inline constexpr char kListenFailed[] = "the listening socket failed; start the service again";
// %1 the file, %2 why.
inline constexpr char kCannotReadToken[] =
    "cannot read the token from %1: %2; check its name and permissions";
inline constexpr char kNoSuchFile[] = "no such file";
inline constexpr char kNotARegularFile[] = "it is not a readable regular file";
inline constexpr char kNoToken[] = "it holds no token";
// %1 the address, %2 the system's reason.
inline constexpr char kCannotListen[] =
    "cannot listen on %1: %2; choose another --listen address or port";
inline constexpr char kBadListen[] =
    "--listen needs HOST:PORT, such as 127.0.0.1:8080 or [::1]:8080";
// %1 the address.
inline constexpr char kNeedsToken[] =
    "--listen %1 is not a loopback address; a token is needed: give --token-file FILE (an "
    "address other than loopback is reachable from other machines)";

// Bodies of error answers.
inline constexpr char kBadToken[] = "a bearer token is needed: send 'Authorization: Bearer "
                                    "TOKEN' (or ?token=TOKEN) with the token in --token-file";
inline constexpr char kTooManyClients[] =
    "too many clients are connected; try again when one has left";
inline constexpr char kNotFound[] =
    "no such path; try /, /snapshot.png, /stream.mjpg, /events or /state";
inline constexpr char kBadRequest[] = "the request is malformed";
inline constexpr char kBodyTooLarge[] = "the request's body is larger than 16 MiB";
inline constexpr char kStopping[] = "the service is stopping";
inline constexpr char kNoFrameInTime[] =
    "no frame arrived in time; check the device, then try again";
inline constexpr char kLogoNotAllowed[] =
    "programming the start-up picture is off; start the service with --allow-logo";
inline constexpr char kCannotAnswer[] = "the request could not be answered";

// POST /logo's reasons.
inline constexpr char kNotAPicture[] =
    "the request's body is not a picture this program reads; send a PNG or BMP file";
inline constexpr char kPictureTooLarge[] =
    "the picture is larger than 640 x 480; add ?fit to scale it down";
inline constexpr char kLogoStopping[] =
    "the service is stopping; the start-up picture was not programmed";

}  // namespace ravik::service::texts
