<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>BackendChoice</name>
    <message>
        <source>&apos;%1&apos; is not a form of usb; use usb, usb:N, usb:BUS-PORT (such as usb:1-2.4) or usb:SERIAL (see ravik-display devices)</source>
        <translation>&apos;%1&apos; is not a form of usb; use usb, usb:N, usb:BUS-PORT (such as usb:1-2.4) or usb:SERIAL (see ravik-display devices)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a network address; use rfc2217://HOST:PORT (an IPv6 address in brackets, a port from 1 to 65535)</source>
        <translation>&apos;%1&apos; is not a network address; use rfc2217://HOST:PORT (an IPv6 address in brackets, a port from 1 to 65535)</translation>
    </message>
</context>
<context>
    <name>CaptureAttempts</name>
    <message>
        <source>ravik-display: trying again with a fresh link (attempt %1 of %2)</source>
        <translation>ravik-display: trying again with a fresh link (attempt %1 of %2)</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>the window</source>
        <translation>the window</translation>
    </message>
    <message>
        <source>capture the screen into FILE</source>
        <translation>capture the screen into FILE</translation>
    </message>
    <message>
        <source>program FILE as the start-up picture</source>
        <translation>program FILE as the start-up picture</translation>
    </message>
    <message>
        <source>check a picture against a reference
(REFDIR ACTDIR: every picture of a directory)</source>
        <translation>check a picture against a reference
(REFDIR ACTDIR: every picture of a directory)</translation>
    </message>
    <message>
        <source>snapshots until the screen matches one</source>
        <translation>take snapshots until the screen
matches one of the references</translation>
    </message>
    <message>
        <source>where TEMPLATE is on the screen</source>
        <translation>where TEMPLATE is on the screen</translation>
    </message>
    <message>
        <source>list the FTDI devices the usb backend sees</source>
        <translation>list the FTDI devices the usb backend sees</translation>
    </message>
    <message>
        <source>share the device over HTTP: the
frame, a video stream, a web page</source>
        <translation>share the device over HTTP: the
frame, a video stream, a web page</translation>
    </message>
    <message>
        <source>ravik-display: %1; try &apos;ravik-display --help&apos;</source>
        <translation>ravik-display: %1; try &apos;ravik-display --help&apos;</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unknown option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos; (did you mean %2?)</source>
        <translation>unknown option &apos;%1&apos; (did you mean %2?)</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos; (did you mean &apos;ravik-display snapshot %1&apos;?)</source>
        <translation>unknown command &apos;%1&apos; (did you mean &apos;ravik-display snapshot %1&apos;?)</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>unknown command &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos; (did you mean %2?)</source>
        <translation>unknown command &apos;%1&apos; (did you mean %2?)</translation>
    </message>
    <message>
        <source>%1 is given twice; give it once</source>
        <translation>%1 is given twice; give it once</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 takes no value</translation>
    </message>
    <message>
        <source>%1 belongs to %2</source>
        <translation>%1 works only with %2</translation>
    </message>
    <message>
        <source>%1 needs %2</source>
        <translation>%1 needs %2</translation>
    </message>
    <message>
        <source>devices takes no arguments</source>
        <translation>devices takes no arguments</translation>
    </message>
    <message>
        <source>serve takes no arguments, only options</source>
        <translation>serve takes no arguments, only options</translation>
    </message>
    <message>
        <source>compare takes REFERENCE and ACTUAL, two picture files (or two directories)</source>
        <translation>compare takes REFERENCE and ACTUAL, two picture files (or two directories)</translation>
    </message>
    <message>
        <source>wait needs at least one REFERENCE</source>
        <translation>wait needs at least one REFERENCE</translation>
    </message>
    <message>
        <source>find takes TEMPLATE and, when not from the device, SCREEN</source>
        <translation>find takes TEMPLATE and, to look in a picture instead of on the device, SCREEN</translation>
    </message>
    <message>
        <source>missing FILE for %1</source>
        <translation>missing FILE for %1</translation>
    </message>
    <message>
        <source>too many arguments for %1</source>
        <translation>too many arguments for %1</translation>
    </message>
    <message>
        <source>FILE is empty; give a file name (or - for standard output or input)</source>
        <translation>FILE is empty; give a file name (or - for standard output or input)</translation>
    </message>
    <message>
        <source>--device has no effect with --dry-run, which opens no link</source>
        <translation>--device has no effect with --dry-run, which opens no link</translation>
    </message>
    <message>
        <source>--json gives its result on standard output; write the picture to a file</source>
        <translation>--json gives its result on standard output; write the picture to a file</translation>
    </message>
    <message>
        <source>--junit and --save need a file name</source>
        <translation>--junit and --save need a file name</translation>
    </message>
    <message>
        <source>find looks on SCREEN or on the device; drop SCREEN or --device</source>
        <translation>find looks on SCREEN or on the device; drop SCREEN or --device</translation>
    </message>
    <message>
        <source>compare takes two picture files or two directories, not one of each</source>
        <translation>compare takes two picture files or two directories, not one of each</translation>
    </message>
    <message>
        <source>--mask and --diff are for two pictures; with directories --report DIR holds the difference pictures</source>
        <translation>--mask and --diff are for two pictures; with directories --report DIR holds the difference pictures</translation>
    </message>
    <message>
        <source>--report and --jobs are for two directories</source>
        <translation>--report and --jobs are for two directories</translation>
    </message>
    <message>
        <source>--diff needs a file name: standard output carries the result line</source>
        <translation>--diff needs a file name: standard output carries the result line</translation>
    </message>
    <message>
        <source>with --repeat, FILE needs {n} or {ts}, so that no capture replaces another</source>
        <translation>with --repeat, FILE needs {n} or {ts}, so that no capture replaces another</translation>
    </message>
    <message>
        <source>--expect checks one capture; drop --repeat</source>
        <translation>--expect checks one capture; drop --repeat</translation>
    </message>
    <message>
        <source>a .rgb555 file holds the frame as it is; drop --scale</source>
        <translation>a .rgb555 file holds the frame as it is; drop --scale</translation>
    </message>
    <message>
        <source>--update writes the reference, which cannot be standard input; give its file name</source>
        <translation>--update writes the reference, which cannot be standard input; give its file name</translation>
    </message>
    <message>
        <source>only one picture can come from standard input (-); give the others&apos; file names</source>
        <translation>only one picture can come from standard input (-); give the others&apos; file names</translation>
    </message>
    <message>
        <source>ravik-display: cannot write to standard output; check what reads it</source>
        <translation>ravik-display: cannot write to standard output; check what reads it</translation>
    </message>
    <message>
        <source>ravik-display: cannot write to standard output: %1; check what reads it</source>
        <translation>ravik-display: cannot write to standard output: %1; check what reads it</translation>
    </message>
    <message>
        <source>ravik-display: %1; choose another name or folder for --junit</source>
        <translation>ravik-display: %1; choose another name or folder for --junit</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the result to standard output: %1; check what reads it</source>
        <translation>ravik-display: cannot write the result to standard output: %1; check what reads it</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the result to standard output; check what reads it</source>
        <translation>ravik-display: cannot write the result to standard output; check what reads it</translation>
    </message>
    <message>
        <source>there is no device &apos;%1&apos; (did you mean --device %2?)</source>
        <translation>there is no device &apos;%1&apos; (did you mean --device %2?)</translation>
    </message>
    <message>
        <source>ravik-display: no display: set DISPLAY, or use snapshot, logo or devices</source>
        <translation>ravik-display: no display: set DISPLAY, or use snapshot, logo or devices</translation>
    </message>
    <message>
        <source>Usage:</source>
        <translation>Usage:</translation>
    </message>
    <message>
        <source>The device, the files and the exit statuses: ravik-display --help</source>
        <translation>The device, the files and the exit statuses: ravik-display --help</translation>
    </message>
    <message>
        <source>  ravik-display COMMAND --help                 the options of one command
  ravik-display --help | --version
</source>
        <translation>  ravik-display COMMAND --help                 the options of one command
  ravik-display --help | --version
</translation>
    </message>
    <message>
        <source>DEV, the device:
  usb                 the first FTDI device (the default)
  usb:N               device N as devices lists them
  usb:BUS-PORT[.PORT...]
                      the device on that USB port, e.g. usb:1-2.4
  usb:SERIAL          the device with that serial number
  sim                 the simulated display
  PATH                a serial device path (/dev/ttyUSB0) or a pseudo-terminal
  rfc2217://HOST:PORT
                      a serial port on another machine behind ser2net
</source>
        <translation>DEV, the device:
  usb                 the first FTDI device (the default)
  usb:N               device N as devices lists them
  usb:BUS-PORT[.PORT...]
                      the device on that USB port, e.g. usb:1-2.4
  usb:SERIAL          the device with that serial number
  sim                 the simulated display
  PATH                a serial device path (/dev/ttyUSB0) or a pseudo-terminal
  rfc2217://HOST:PORT
                      a serial port on another machine behind ser2net
</translation>
    </message>
    <message>
        <source>FILE:
  for snapshot, the format its extension names (.bmp or none: the exact bitmap;
  .png with sBIT 5/5/5 and the capture&apos;s time, program, device and frame SHA-256;
  .rgb555, the raw frame of 640 x 480 little-endian device words; .jpg, .ppm, ...),
  or - for a bitmap on standard output (not a terminal); for logo and compare any
  picture Qt reads, known by its content, or a .rgb555 frame, or - for standard
  input (REFERENCE, ACTUAL, MASK and FILE alike; one of them at a time).
</source>
        <translation>FILE:
  for snapshot, the format its extension names (.bmp or none: the exact bitmap;
  .png with sBIT 5/5/5 and the capture&apos;s time, program, device and frame SHA-256;
  .rgb555, the raw frame of 640 x 480 little-endian device words; .jpg, .ppm, ...),
  or - for a bitmap on standard output (not a terminal); for logo and compare any
  picture Qt reads, known by its content, or a .rgb555 frame, or - for standard
  input (REFERENCE, ACTUAL, MASK and FILE alike; one of them at a time).
</translation>
    </message>
    <message>
        <source>Exit status:
  0                   success
  1                   the link could not be opened
  2                   the transfer failed
  3                   a file could not be read or written
  4                   the picture differs from the reference (a pair differs or
                      is missing), wait timed out, or find found nothing
  5                   the screen did not settle (--stable)
  64                  a usage error
  130                 stopped by Ctrl+C
  143                 stopped by SIGTERM
  129, 131            stopped by SIGHUP (the terminal closed), SIGQUIT
</source>
        <translation>Exit status:
  0                   success
  1                   the link could not be opened
  2                   the transfer failed
  3                   a file could not be read or written
  4                   the picture differs from the reference (a pair differs or
                      is missing), wait timed out, or find found nothing
  5                   the screen did not settle (--stable)
  64                  a usage error
  130                 stopped by Ctrl+C
  143                 stopped by SIGTERM
  129, 131            stopped by SIGHUP (the terminal closed), SIGQUIT
</translation>
    </message>
    <message>
        <source>standard output is a terminal; redirect it, as in &apos;&gt; shot.bmp&apos; or &apos;| viewer&apos;</source>
        <translation>standard output is a terminal; redirect it, as in &apos;&gt; shot.bmp&apos; or &apos;| viewer&apos;</translation>
    </message>
    <message>
        <source>the window is not started from here</source>
        <translation>the window is not started from here</translation>
    </message>
    <message>
        <source>--fit and --crop say different things; give one of them</source>
        <translation>--fit and --crop say different things; give one of them</translation>
    </message>
    <message>
        <source>--device needs a value (usb, usb:N, sim, a device path or rfc2217://HOST:PORT)</source>
        <translation>--device needs a value (usb, usb:N, sim, a device path or rfc2217://HOST:PORT)</translation>
    </message>
    <message>
        <source>the device (DEV below; default usb): for the window,
snapshot, logo, wait, find and serve</source>
        <translation>the device (DEV below; default usb): for the window,
snapshot, logo, wait, find and serve</translation>
    </message>
    <message>
        <source>each step of the link on standard error: open, reset, line
settings, baud rate, time-outs, queue drains, close, each
with its result</source>
        <translation>each step of the link on standard error: open, reset, line
settings, baud rate, time-outs, queue drains, close, each
with its result</translation>
    </message>
    <message>
        <source>keep Settings.txt in ${XDG_CONFIG_HOME:-~/.config}/ravik-display/
(made when missing) instead of the current directory; the
desktop menu entry starts the window so</source>
        <translation>keep Settings.txt in ${XDG_CONFIG_HOME:-~/.config}/ravik-display/
(made when missing) instead of the current directory, as the
window started from the desktop menu does</translation>
    </message>
    <message>
        <source>--repeat needs a count (0 or more; 0 repeats until interrupted)</source>
        <translation>--repeat needs a count (0 or more; 0 repeats until interrupted)</translation>
    </message>
    <message>
        <source>take N captures (0: until Ctrl+C); FILE then holds {n}, the
capture&apos;s number zero-padded to the width of N, and/or {ts},
its time as YYYYMMDD-HHMMSS (a taken {ts} name gets -2, -3, ...)</source>
        <translation>take N captures (0: until Ctrl+C); FILE then holds {n}, the
capture&apos;s number zero-padded to the width of N, and/or {ts},
its time as YYYYMMDD-HHMMSS (a taken {ts} name gets -2, -3, ...)</translation>
    </message>
    <message>
        <source>--interval needs a number of seconds from 0 to 86400</source>
        <translation>--interval needs a number of seconds from 0 to 86400</translation>
    </message>
    <message>
        <source>from the start of one capture to the next (default 1; for
wait 0, one after the other; 0.5 works)</source>
        <translation>from the start of one capture to the next (default 1; for
wait 0, one after the other; 0.5 works)</translation>
    </message>
    <message>
        <source>--stable takes a count of frames from 2 to %1</source>
        <translation>--stable takes a count of frames from 2 to %1</translation>
    </message>
    <message>
        <source>capture until two frames in a row are the same, at most N
(default 5); a screen that never settles gets exit status 5,
its last frame written</source>
        <translation>capture until two frames in a row are the same, at most N
(default 5); a screen that never settles gets exit status 5,
its last frame written</translation>
    </message>
    <message>
        <source>--retries needs a count from 0 to %1</source>
        <translation>--retries needs a count from 0 to %1</translation>
    </message>
    <message>
        <source>try a failed transfer again over a fresh link up to N times
(default 0)</source>
        <translation>try a failed transfer again over a fresh link up to N times
(default 0)</translation>
    </message>
    <message>
        <source>--expect needs the reference picture&apos;s file name</source>
        <translation>--expect needs the reference picture&apos;s file name</translation>
    </message>
    <message>
        <source>after writing FILE, compare the frame with REFERENCE, as
compare does (its options below apply)</source>
        <translation>after writing FILE, compare the frame with REFERENCE, as
compare does (its options below apply)</translation>
    </message>
    <message>
        <source>--format needs bmp, png or rgb555</source>
        <translation>--format needs bmp, png or rgb555</translation>
    </message>
    <message>
        <source>bmp, png or rgb555, where FILE&apos;s name does not say (- for
standard output is a bitmap unless --format says otherwise)</source>
        <translation>bmp, png or rgb555, where FILE&apos;s name does not say (- for
standard output is a bitmap unless --format says otherwise)</translation>
    </message>
    <message>
        <source>--scale needs a whole number from 1 to %1</source>
        <translation>--scale needs a whole number from 1 to %1</translation>
    </message>
    <message>
        <source>write the picture N times larger (1-16), each pixel a square</source>
        <translation>write the picture N times larger (1-16), each pixel a square</translation>
    </message>
    <message>
        <source>--tolerance needs a number of device levels from 0 to %1</source>
        <translation>--tolerance needs a number of device levels from 0 to %1</translation>
    </message>
    <message>
        <source>per-channel difference allowed, in device levels (0-31;
default 0): pictures compare as the device&apos;s 5 bits a channel</source>
        <translation>per-channel difference allowed, in device levels (0-31;
default 0): pictures are compared at the device&apos;s 5 bits
per channel</translation>
    </message>
    <message>
        <source>--max-diff-pixels needs a count of pixels (0 or more)</source>
        <translation>--max-diff-pixels needs a count of pixels (0 or more)</translation>
    </message>
    <message>
        <source>differing pixels allowed (default 0)</source>
        <translation>differing pixels allowed (default 0)</translation>
    </message>
    <message>
        <source>--mask needs a picture file name</source>
        <translation>--mask needs a picture file name</translation>
    </message>
    <message>
        <source>a picture of the reference&apos;s size; its black pixels are not
compared</source>
        <translation>a picture of the reference&apos;s size; its black pixels are not
compared</translation>
    </message>
    <message>
        <source>--diff needs a file name for the picture of differences</source>
        <translation>--diff needs a file name for the picture of differences</translation>
    </message>
    <message>
        <source>write the picture dimmed, differing pixels in full red</source>
        <translation>write the picture dimmed, with the differing pixels in full
red</translation>
    </message>
    <message>
        <source>write the reference when it is missing or differs; for two
directories, take every actual picture as its reference</source>
        <translation>write the reference when it is missing or differs; for two
directories, take every actual picture as its reference</translation>
    </message>
    <message>
        <source>--report needs the name of a folder for the report</source>
        <translation>--report needs the name of a folder for the report</translation>
    </message>
    <message>
        <source>for two directories: write DIR/index.html, each pair that is
not equal side by side, overlaid, blinking and as the
difference; it opens from the file system</source>
        <translation>for two directories: write DIR/index.html, each pair that is
not equal side by side, overlaid, blinking and as the
difference; it opens from the file system</translation>
    </message>
    <message>
        <source>--jobs needs a count of threads from 1 to %1</source>
        <translation>--jobs needs a count of threads from 1 to %1</translation>
    </message>
    <message>
        <source>for two directories: pairs compared at once (default: the
cores this process may use)</source>
        <translation>for two directories: how many pairs to compare at once
(default: as many as the cores this process may use)</translation>
    </message>
    <message>
        <source>--timeout needs a number of seconds from 0 to 86400</source>
        <translation>--timeout needs a number of seconds from 0 to 86400</translation>
    </message>
    <message>
        <source>how long to wait for one of the references (default 10)</source>
        <translation>how long to wait for one of the references (default 10)</translation>
    </message>
    <message>
        <source>--save needs a file name for the last frame</source>
        <translation>--save needs a file name for the last frame</translation>
    </message>
    <message>
        <source>write the last frame (the one that matched) to FILE, in the
format its name says</source>
        <translation>write the last frame (the one that matched) to FILE, in the
format its name says</translation>
    </message>
    <message>
        <source>--region needs X,Y,W,H: the left and top, width and height in pixels</source>
        <translation>--region needs X,Y,W,H: the left and top, width and height in pixels</translation>
    </message>
    <message>
        <source>look for the template only in this part of the screen</source>
        <translation>look for the template only in this part of the screen</translation>
    </message>
    <message>
        <source>every place the template is (none overlapping another), not
only the best</source>
        <translation>every place the template is (none overlapping another), not
only the best</translation>
    </message>
    <message>
        <source>one JSON object of the result on standard output, also on
failure; the lines for people go to standard error</source>
        <translation>one JSON object of the result on standard output, also on
failure; the lines for people go to standard error</translation>
    </message>
    <message>
        <source>--junit needs a file name for the JUnit XML report</source>
        <translation>--junit needs a file name for the JUnit XML report</translation>
    </message>
    <message>
        <source>write a JUnit XML test suite to FILE: a test case a
comparison, the pictures attached</source>
        <translation>write a JUnit XML test suite to FILE: one test case per
comparison, with the pictures attached</translation>
    </message>
    <message>
        <source>--listen needs HOST:PORT, such as 127.0.0.1:8080</source>
        <translation>--listen needs HOST:PORT, such as 127.0.0.1:8080</translation>
    </message>
    <message>
        <source>where to listen (default 127.0.0.1:8080; port 0: any free
port, the first line on standard output says which)</source>
        <translation>where to listen (default 127.0.0.1:8080; port 0: any free
port, the first line on standard output says which)</translation>
    </message>
    <message>
        <source>--token-file needs the name of a file that holds the token</source>
        <translation>--token-file needs the name of a file that holds the token</translation>
    </message>
    <message>
        <source>ask every request for the bearer token in FILE; needed for
an address other than loopback</source>
        <translation>ask every request for the bearer token in FILE; needed for
an address other than loopback</translation>
    </message>
    <message>
        <source>accept POST /logo, which programs the start-up picture</source>
        <translation>accept POST /logo, which programs the start-up picture</translation>
    </message>
    <message>
        <source>scale the picture to fit 640 x 480 keeping its aspect ratio,
centred on white (a picture of another size needs --fit or
--crop)</source>
        <translation>scale the picture to fit 640 x 480 keeping its aspect ratio,
centred on white (a picture of another size needs --fit or
--crop)</translation>
    </message>
    <message>
        <source>send the picture&apos;s top-left 640 x 480 corner as it is, white
where a smaller picture ends</source>
        <translation>send the picture&apos;s top-left 640 x 480 corner as it is, white
where a smaller picture ends</translation>
    </message>
    <message>
        <source>Floyd-Steinberg dithering to the device&apos;s 5 bits a channel
(without it the low bits are dropped)</source>
        <translation>Floyd-Steinberg dithering to the device&apos;s 5 bits per channel
(without it the low bits are dropped)</translation>
    </message>
    <message>
        <source>--dry-run needs a file name (or - for standard output)</source>
        <translation>--dry-run needs a file name (or - for standard output)</translation>
    </message>
    <message>
        <source>open no link: write OUT (its format by its extension, as FILE
of snapshot; - for standard output) as the exact 640 x 480
frame the device would receive; --format and --scale apply</source>
        <translation>open no link: write OUT (its format by its extension, as FILE
of snapshot; - for standard output) as the exact 640 x 480
frame the device would receive; --format and --scale apply</translation>
    </message>
    <message>
        <source>options of the window and every command:</source>
        <translation>options of the window and every command:</translation>
    </message>
    <message>
        <source>results for programs:</source>
        <translation>results for programs:</translation>
    </message>
    <message>
        <source>window options:</source>
        <translation>window options:</translation>
    </message>
    <message>
        <source>snapshot options:</source>
        <translation>snapshot options:</translation>
    </message>
    <message>
        <source>compare options (compare, wait, snapshot --expect):</source>
        <translation>compare options (compare, wait, snapshot --expect):</translation>
    </message>
    <message>
        <source>wait options:</source>
        <translation>wait options:</translation>
    </message>
    <message>
        <source>find options:</source>
        <translation>find options:</translation>
    </message>
    <message>
        <source>serve options:</source>
        <translation>serve options:</translation>
    </message>
    <message>
        <source>logo options:</source>
        <translation>logo options:</translation>
    </message>
    <message>
        <source>the service is not started from here</source>
        <translation>the service is not started from here</translation>
    </message>
</context>
<context>
    <name>CommandOutcome</name>
    <message>
        <source>ravik-display: cannot write the result to standard output; check what reads it</source>
        <translation>ravik-display: cannot write the result to standard output; check what reads it</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the result to standard output: %1; check what reads it</source>
        <translation>ravik-display: cannot write the result to standard output: %1; check what reads it</translation>
    </message>
</context>
<context>
    <name>CommandPicture</name>
    <message>
        <source>ravik-display: cannot write the picture to standard output; check what reads it</source>
        <translation>ravik-display: cannot write the picture to standard output; check what reads it</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the picture to standard output: %1; check what reads it</source>
        <translation>ravik-display: cannot write the picture to standard output: %1; check what reads it</translation>
    </message>
</context>
<context>
    <name>CommandTexts</name>
    <message>
        <source>Stopped by %1: the link is closed and no file was written; run the command again to take the snapshot.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped by %1: the link is closed and the start-up picture was not programmed; run the command again to program it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ravik-display: the picture went over, but the closing command (3 bytes at 2,400 baud) could not be written, so the device may not keep it; check the cable and run logo again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл заставки не выбран</source>
        <translation>No start-up picture file chosen</translation>
    </message>
    <message>
        <source>Не удается открыть файл &apos;%1&apos;</source>
        <translation>Cannot open the file &apos;%1&apos;</translation>
    </message>
    <message>
        <source>ravik-display: %1 is %2 x %3, not 640 x 480; give --fit to scale it to the screen or --crop to send its top-left corner as it is</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CompareFiles</name>
    <message>
        <source>the reference</source>
        <translation>the reference</translation>
    </message>
    <message>
        <source>the picture</source>
        <translation>the picture</translation>
    </message>
    <message>
        <source>the reference&apos;s picture</source>
        <translation>the reference&apos;s picture</translation>
    </message>
    <message>
        <source>ravik-display: %1 %2 and %3 %4 are the same file, so one would be written over the other; give each its own name</source>
        <translation>ravik-display: %1 %2 and %3 %4 are the same file, so one would be written over the other; give each its own name</translation>
    </message>
    <message>
        <source>ravik-display: --update would write the reference %1 in a form that loses colours, so it would never match; name it .png, .bmp or .rgb555</source>
        <translation>ravik-display: --update would write the reference %1 in a form that loses colours, so it would never match; name it .png, .bmp or .rgb555</translation>
    </message>
    <message>
        <source>ravik-display: the region reference %1 does not exist, and --update writes pictures, not areas; write its areas first</source>
        <translation>ravik-display: the region reference %1 does not exist, and --update writes pictures, not areas; write its areas first</translation>
    </message>
    <message>
        <source>ravik-display: the reference %1 does not exist; check its name, or run with --update to write it from the picture</source>
        <translation>ravik-display: the reference %1 does not exist; check its name, or run with --update to write it from the picture</translation>
    </message>
    <message>
        <source>ravik-display: cannot make the report&apos;s folder %1: %2; choose another folder</source>
        <translation>ravik-display: cannot make the report&apos;s folder %1: %2; choose another folder</translation>
    </message>
    <message>
        <source>ravik-display: %1 is not a directory; give two directories, or two picture files</source>
        <translation>ravik-display: %1 is not a directory; give two directories, or two picture files</translation>
    </message>
    <message>
        <source>ravik-display: cannot read the directory %1: %2; check its permissions</source>
        <translation>ravik-display: cannot read the directory %1: %2; check its permissions</translation>
    </message>
    <message>
        <source>ravik-display: the mask %1 is %2 x %3, the reference %4 x %5; make the mask the reference&apos;s size</source>
        <translation>ravik-display: the mask %1 is %2 x %3, the reference %4 x %5; make the mask the reference&apos;s size</translation>
    </message>
    <message>
        <source>ravik-display: --mask does not go with the region reference %1; make what the mask hides an exclude area of it</source>
        <translation>ravik-display: --mask does not go with the region reference %1; make what the mask hides an exclude area of it</translation>
    </message>
    <message>
        <source>wrote the new reference %1</source>
        <translation>wrote the new reference %1</translation>
    </message>
    <message>
        <source>; compare with a reference of the picture&apos;s size</source>
        <translation>; compare with a reference of the picture&apos;s size</translation>
    </message>
    <message>
        <source>; add --diff DIFF.png to see where</source>
        <translation>; add --diff DIFF.png to see where</translation>
    </message>
    <message>
        <source>; %1 shows where, in red</source>
        <translation>; %1 shows where, in red</translation>
    </message>
    <message>
        <source>replaced the reference %1</source>
        <translation>replaced the reference %1</translation>
    </message>
    <message>
        <source>ravik-display: cannot read %1: %2</source>
        <translation>ravik-display: cannot read %1: %2</translation>
    </message>
</context>
<context>
    <name>DevicesCommand</name>
    <message>
        <source>index</source>
        <translation>index</translation>
    </message>
    <message>
        <source>serial</source>
        <translation>serial</translation>
    </message>
    <message>
        <source>description</source>
        <translation>description</translation>
    </message>
    <message>
        <source>port</source>
        <translation>port</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>access</source>
        <translation>access</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Device %1 has no serial number: choose it by its port, --device usb:%2.</source>
        <translation>Device %1 has no serial number: choose it by its port, --device usb:%2.</translation>
    </message>
    <message>
        <source>Device %1 cannot be opened by this user (%2): install the udev rule (see the README), then unplug and replug it.</source>
        <translation>Device %1 cannot be opened by this user (%2): install the udev rule (see the README), then unplug and replug it.</translation>
    </message>
    <message>
        <source>The USB devices could not be listed (%1); check that this machine&apos;s USB works, or try --device sim.</source>
        <translation>The USB devices could not be listed (%1); check that this machine&apos;s USB works, or try --device sim.</translation>
    </message>
    <message>
        <source>No FTDI device found: plug the display in, or try --device sim.</source>
        <translation>No FTDI device found: plug the display in, or try --device sim.</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the table to standard output; check what reads it</source>
        <translation>ravik-display: cannot write the table to standard output; check what reads it</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the table to standard output: %1; check what reads it</source>
        <translation>ravik-display: cannot write the table to standard output: %1; check what reads it</translation>
    </message>
</context>
<context>
    <name>FileWriter</name>
    <message>
        <source>; the old content of the file was overwritten in part</source>
        <translation>; the old content of the file was overwritten in part</translation>
    </message>
</context>
<context>
    <name>Ftd2xx</name>
    <message>
        <source>no device was chosen for this port</source>
        <translation>no device was chosen for this port</translation>
    </message>
</context>
<context>
    <name>HtmlReport</name>
    <message>
        <source>equal</source>
        <translation>equal</translation>
    </message>
    <message>
        <source>different</source>
        <translation>different</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>missing</translation>
    </message>
    <message>
        <source>new</source>
        <translation>new</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>side by side</source>
        <translation>side by side</translation>
    </message>
    <message>
        <source>overlay</source>
        <translation>overlay</translation>
    </message>
    <message>
        <source>blink</source>
        <translation>blink</translation>
    </message>
    <message>
        <source>difference</source>
        <translation>difference</translation>
    </message>
    <message>
        <source>difference: the actual picture dimmed, differing pixels in red</source>
        <translation>difference: the actual picture dimmed, differing pixels in red</translation>
    </message>
    <message>
        <source>reference</source>
        <translation>reference</translation>
    </message>
    <message>
        <source>actual</source>
        <translation>actual</translation>
    </message>
    <message>
        <source>Equal pairs</source>
        <translation>Equal pairs</translation>
    </message>
</context>
<context>
    <name>JsonReader</name>
    <message>
        <source>unterminated object</source>
        <translation>unterminated object</translation>
    </message>
    <message>
        <source>missing name separator</source>
        <translation>missing name separator</translation>
    </message>
    <message>
        <source>unterminated array</source>
        <translation>unterminated array</translation>
    </message>
    <message>
        <source>missing value separator</source>
        <translation>missing value separator</translation>
    </message>
    <message>
        <source>illegal value</source>
        <translation>illegal value</translation>
    </message>
    <message>
        <source>invalid termination by number</source>
        <translation>invalid termination by number</translation>
    </message>
    <message>
        <source>illegal number</source>
        <translation>illegal number</translation>
    </message>
    <message>
        <source>invalid escape sequence</source>
        <translation>invalid escape sequence</translation>
    </message>
    <message>
        <source>invalid UTF8 string</source>
        <translation>invalid UTF8 string</translation>
    </message>
    <message>
        <source>unterminated string</source>
        <translation>unterminated string</translation>
    </message>
    <message>
        <source>object is missing after a comma</source>
        <translation>object is missing after a comma</translation>
    </message>
    <message>
        <source>too deeply nested document</source>
        <translation>too deeply nested document</translation>
    </message>
    <message>
        <source>garbage at the end of the document</source>
        <translation>garbage at the end of the document</translation>
    </message>
</context>
<context>
    <name>LinkFailure</name>
    <message>
        <source>stopped</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LinkReason</name>
    <message>
        <source>check host and port in --device, and that ser2net is running there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No device found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>plug the display in and check its cable, or try --device sim for the simulated display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No permission to open the device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>install the udev rule (see the README), then plug the device in again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device is held by the kernel driver or another program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>close the other program (or detach the driver) and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port cannot run at the baud rate the display needs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a full-speed FTDI chip cannot do 8,000,000 baud; connect the display through a high-speed chip such as the FT232H</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is not a serial device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>give --device a serial port such as /dev/ttyUSB0, or usb, or sim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The link broke in the middle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>check the cable and that the device stays switched on, then run the command again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing accepted the connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The host name is not known</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection timed out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The link failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>check the device and its cable, then try again; --verbose shows each step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The link could not be opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>check that the device is plugged in and switched on, then try again; --verbose shows each step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device did not answer as it should</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>switch it off and on again, then run the command again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The USB library could not be loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>install the package libftdi1-2, then run the command again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LinkSteps</name>
    <message>
        <source>ok</source>
        <translation>ok</translation>
    </message>
    <message>
        <source>failed (status %1)</source>
        <translation>failed (status %1)</translation>
    </message>
    <message>
        <source>failed (status %1; %2)</source>
        <translation>failed (status %1; %2)</translation>
    </message>
    <message>
        <source>link: %1: %2</source>
        <translation>link: %1: %2</translation>
    </message>
    <message>
        <source>1 stop bit</source>
        <translation>1 stop bit</translation>
    </message>
    <message>
        <source>2 stop bits</source>
        <translation>2 stop bits</translation>
    </message>
    <message>
        <source>stop bits code %1</source>
        <translation>stop bits code %1</translation>
    </message>
    <message>
        <source>no parity</source>
        <translation>no parity</translation>
    </message>
    <message>
        <source>odd parity</source>
        <translation>odd parity</translation>
    </message>
    <message>
        <source>even parity</source>
        <translation>even parity</translation>
    </message>
    <message>
        <source>mark parity</source>
        <translation>mark parity</translation>
    </message>
    <message>
        <source>space parity</source>
        <translation>space parity</translation>
    </message>
    <message>
        <source>parity code %1</source>
        <translation>parity code %1</translation>
    </message>
    <message>
        <source>open</source>
        <translation>open</translation>
    </message>
    <message>
        <source>list devices</source>
        <translation>list devices</translation>
    </message>
    <message>
        <source>%1 found</source>
        <translation>%1 found</translation>
    </message>
    <message>
        <source>open device 0</source>
        <translation>open device 0</translation>
    </message>
    <message>
        <source>reset</source>
        <translation>reset</translation>
    </message>
    <message>
        <source>line settings 8 data bits, %1, %2</source>
        <translation>line settings 8 data bits, %1, %2</translation>
    </message>
    <message>
        <source>time-outs read %1 ms, write none</source>
        <translation>time-outs read %1 ms, write none</translation>
    </message>
    <message>
        <source>baud rate %1</source>
        <translation>baud rate %1</translation>
    </message>
    <message>
        <source>close</source>
        <translation>close</translation>
    </message>
    <message>
        <source>drain the transmit queue</source>
        <translation>drain the transmit queue</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>empty</translation>
    </message>
    <message>
        <source>drop received bytes</source>
        <translation>drop received bytes</translation>
    </message>
    <message>
        <source>%1 dropped</source>
        <translation>%1 dropped</translation>
    </message>
</context>
<context>
    <name>Needle</name>
    <message>
        <source>%1 does not exist; check its name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a file that can be read; check its name and permissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is too large for a list of areas; check its name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not valid JSON (%2 at byte %3); correct the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds no &quot;area&quot; list; a region reference is an object such as {&quot;area&quot;: [{&quot;xpos&quot;: 0, &quot;ypos&quot;: 0, &quot;width&quot;: 640, &quot;height&quot;: 480, &quot;type&quot;: &quot;match&quot;}]}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: area %2 is not an object; correct the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: area %2 has no &quot;%3&quot;; give it as a whole number of pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: area %2: &quot;%3&quot; is not a whole number; give it in pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: area %2: &quot;%3&quot; is negative; areas are measured from the top-left corner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: area %2: &quot;%3&quot; must be at least 1; correct the area&apos;s size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: area %2: the match level %3 is outside 0-100; give the share in per cent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: area %2: the margin %3 is not a whole number from 0 up; give it in pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: area %2: the type &quot;%3&quot; is none of match, exclude and ocr; correct the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: area %2 is an ocr area, and this program does not read text; make it a match or an exclude area, or remove it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: area %2 (x %3, y %4, %5 x %6) reaches outside the picture %7, which is %8 x %9; correct the area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: area %2: the match level %3 is not a number; give the share in per cent, from 0 to 100, without quotes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetBackend</name>
    <message>
        <source>asked for %1 baud, the far end set %2</source>
        <translation>asked for %1 baud, the far end set %2</translation>
    </message>
</context>
<context>
    <name>OptionForms</name>
    <message>
        <source>compare, wait and snapshot --expect</source>
        <translation>compare, wait and snapshot --expect</translation>
    </message>
    <message>
        <source>compare REFDIR ACTDIR</source>
        <translation>compare REFDIR ACTDIR</translation>
    </message>
    <message>
        <source>the window, snapshot, logo, wait, find and serve</source>
        <translation>the window, snapshot, logo, wait, find and serve</translation>
    </message>
    <message>
        <source>the window</source>
        <translation>the window</translation>
    </message>
    <message>
        <source>snapshot</source>
        <translation>snapshot</translation>
    </message>
    <message>
        <source>snapshot --repeat and wait</source>
        <translation>snapshot --repeat and wait</translation>
    </message>
    <message>
        <source>snapshot and logo --dry-run</source>
        <translation>snapshot and logo --dry-run</translation>
    </message>
    <message>
        <source>compare, wait, find and snapshot --expect</source>
        <translation>compare, wait, find and snapshot --expect</translation>
    </message>
    <message>
        <source>wait</source>
        <translation>wait</translation>
    </message>
    <message>
        <source>find</source>
        <translation>find</translation>
    </message>
    <message>
        <source>snapshot, logo, compare, wait, find and devices</source>
        <translation>snapshot, logo, compare, wait, find and devices</translation>
    </message>
    <message>
        <source>serve</source>
        <translation>serve</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>logo</translation>
    </message>
</context>
<context>
    <name>PermissionAdvice</name>
    <message>
        <source>%1 is %2:%3, mode %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>you (%1) are in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>you (%1) are in %2, but this session started before you were added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>you (%1) are not in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a seat rule gives it to whoever is logged in at this machine, which this session is not</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no seat rule gives it to you</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a pseudo-terminal, which no udev or seat rule covers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>log out and in again (or run newgrp %1) so the group counts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add yourself to %1 (sudo usermod -aG %1 %2), then log in again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>install the udev rule (see the README), then plug the device in again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>run the command as %1, or have %1 give you access to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>give yourself read and write access (chmod u+rw %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its mode lets you in, so something else refuses (a security module, a container); check those</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureComparison</name>
    <message>
        <source>the sizes differ: the reference is %1 x %2, the picture %3 x %4</source>
        <translation>the sizes differ: the reference is %1 x %2, the picture %3 x %4</translation>
    </message>
    <message>
        <source>the pictures are equal</source>
        <translation>the pictures are equal</translation>
    </message>
    <message>
        <source>1 pixel differs</source>
        <translation>1 pixel differs</translation>
    </message>
    <message>
        <source>%1 pixels differ</source>
        <translation>%1 pixels differ</translation>
    </message>
    <message>
        <source> (%1 allowed)</source>
        <translation> (%1 allowed)</translation>
    </message>
    <message>
        <source>, in x %1-%2, y %3-%4; first at x %5, y %6: expected %7, actual %8</source>
        <translation>, in x %1-%2, y %3-%4; first at x %5, y %6: expected %7, actual %8</translation>
    </message>
</context>
<context>
    <name>PictureTexts</name>
    <message>
        <source>Bitmap (*.bmp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PNG (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown picture file extension (.%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitmap image is not valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; choose another name or folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a picture this program reads; convert it to PNG or BMP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read %1: %2; check its name and permissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is empty; choose a picture file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is damaged or cut short, so only part of it would be sent; use a complete picture file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>picture too large (%1 × %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>picture file too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; scale it down first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; try --fit, or scale it down first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is longer than one frame of 614,400 bytes, so it is not a .rgb555 frame; check what wrote it</source>
        <translation>%1 is longer than one frame of 614,400 bytes, so it is not a .rgb555 frame; check what wrote it</translation>
    </message>
</context>
<context>
    <name>PngFile</name>
    <message>
        <source>cannot encode PNG: %1</source>
        <translation>cannot encode PNG: %1</translation>
    </message>
    <message>
        <source>cannot encode PNG: out of memory</source>
        <translation>cannot encode PNG: out of memory</translation>
    </message>
    <message>
        <source>the picture has no pixels</source>
        <translation>the picture has no pixels</translation>
    </message>
</context>
<context>
    <name>ProgramMain</name>
    <message>
        <source>install ravik-display again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RepeatCapture</name>
    <message>
        <source>ravik-display: no free name for the capture beside %1: %2; choose a shorter FILE or another folder</source>
        <translation>ravik-display: no free name for the capture beside %1: %2; choose a shorter FILE or another folder</translation>
    </message>
</context>
<context>
    <name>ScreenCheck</name>
    <message>
        <source>matched %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>timeout: no reference appeared within %1 s; the closest, %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ravik-display: no whole frame came within %1 s, so no reference could be compared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ravik-display: the transfer failed; trying again with a fresh link while the time lasts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped by %1: the link is closed and the wait ended; run the command again to wait for the screen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>found at %1,%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not found: %1 (%2 x %3) is nowhere on the screen within tolerance %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ravik-display: the template %1 is %2 x %3, larger than the screen, %4 x %5; use a smaller template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ravik-display: the region %1 reaches outside the screen, %2 x %3; give X,Y,W,H inside it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ravik-display: the region %1 is smaller than the template %2; give a larger region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped by %1: the link is closed and nothing was searched; run the command again to find the template.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>different %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing %1: the reference has no actual picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>new %1: an actual picture with no reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>updated %1: %2 -&gt; %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>added %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 pairs: %2 equal, %3 different, %4 missing, %5 new, %6 could not be compared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the report is in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 against %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScreenMatch</name>
    <message>
        <source>every area matches (%1 of %1)</source>
        <translation>every area matches (%1 of %1)</translation>
    </message>
    <message>
        <source>areas matching: %1 of %2; area %3 (x %4, y %5, %6 x %7) is %8 % equal, %9 % needed</source>
        <translation>areas matching: %1 of %2; area %3 (x %4, y %5, %6 x %7) is %8 % equal, %9 % needed</translation>
    </message>
    <message>
        <source>, its content fits best at x %1, y %2</source>
        <translation>, its content fits best at x %1, y %2</translation>
    </message>
</context>
<context>
    <name>Service</name>
    <message>
        <source>serving %1 at %2 (stop with Ctrl+C or SIGTERM)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the listening socket failed; start the service again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read the token from %1: %2; check its name and permissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a readable regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds no token</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot listen on %1: %2; choose another --listen address or port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--listen needs HOST:PORT, such as 127.0.0.1:8080 or [::1]:8080</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--listen %1 is not a loopback address; a token is needed: give --token-file FILE (an address other than loopback is reachable from other machines)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a bearer token is needed: send &apos;Authorization: Bearer TOKEN&apos; (or ?token=TOKEN) with the token in --token-file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too many clients are connected; try again when one has left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such path; try /, /snapshot.png, /stream.mjpg, /events or /state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the request is malformed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the request&apos;s body is larger than 16 MiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the service is stopping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no frame arrived in time; check the device, then try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>programming the start-up picture is off; start the service with --allow-logo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the request could not be answered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the request&apos;s body is not a picture this program reads; send a PNG or BMP file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the picture is larger than 640 x 480; add ?fit to scale it down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the service is stopping; the start-up picture was not programmed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ServicePage</name>
    <message>
        <source>Ravik Display: the live screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download PNG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device&apos;s screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reconnecting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service does not answer; the page keeps trying.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SimBackend</name>
    <message>
        <source>the simulated display is switched off</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SnapshotCommand</name>
    <message>
        <source>ravik-display: the screen did not settle: each of %1 frames differed from the one before; the last one is in %2; try a larger --stable count</source>
        <translation>ravik-display: the screen did not settle: each of %1 frames differed from the one before; the last one is in %2; try a larger --stable count</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the name of %1 to standard output; check what reads it</source>
        <translation>ravik-display: cannot write the name of %1 to standard output; check what reads it</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the name of %1 to standard output: %2; check what reads it</source>
        <translation>ravik-display: cannot write the name of %1 to standard output: %2; check what reads it</translation>
    </message>
</context>
<context>
    <name>SnapshotOutput</name>
    <message>
        <source>no picture format is known for that extension; use .bmp, .png, .rgb555, .jpg, .ppm or no extension</source>
        <translation>no picture format is known for that extension; use .bmp, .png, .rgb555, .jpg, .ppm or no extension</translation>
    </message>
    <message>
        <source>the name %1 says %2 but --format says %3; drop one of them</source>
        <translation>the name %1 says %2 but --format says %3; drop one of them</translation>
    </message>
    <message>
        <source>a .rgb555 file holds exactly one 640 x 480 frame</source>
        <translation>a .rgb555 file holds exactly one 640 x 480 frame</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Снимок</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Заставка</source>
        <translation>Start-up picture</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Сохранить сейчас</source>
        <translation>Save now</translation>
    </message>
    <message>
        <source>Живой просмотр</source>
        <translation>Live view</translation>
    </message>
    <message>
        <source>Закрыть без сохранения</source>
        <translation>Close without saving</translation>
    </message>
    <message>
        <source>Не закрывать</source>
        <translation>Keep open</translation>
    </message>
    <message>
        <source>Живой просмотр: кадр %1</source>
        <translation>Live view: frame %1</translation>
    </message>
    <message>
        <source>Сохранено в %1</source>
        <translation>Saved to %1</translation>
    </message>
    <message>
        <source>Не сохранено: %1</source>
        <translation>Not saved: %1</translation>
    </message>
    <message>
        <source>%1 уже существует.
Заменить его?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>Transfers</name>
    <message>
        <source>ReceiveImage: Нет первого ответа</source>
        <translation>ReceiveImage: No first answer</translation>
    </message>
    <message>
        <source>ReceiveImage: Неверный первый ответ: %1</source>
        <translation>ReceiveImage: Wrong first answer: %1</translation>
    </message>
    <message>
        <source>ReceiveImage: Ошибка приема данных в группе строк: %1</source>
        <translation>ReceiveImage: Error receiving the data of row group: %1</translation>
    </message>
    <message>
        <source>ReceiveImage: Ошибка контрольной суммы в группе строк: %1</source>
        <translation>ReceiveImage: Checksum error in row group: %1</translation>
    </message>
    <message>
        <source>ReceiveImage: Нет второго ответа</source>
        <translation>ReceiveImage: No second answer</translation>
    </message>
    <message>
        <source>ReceiveImage: Неверный второй ответ: %1</source>
        <translation>ReceiveImage: Wrong second answer: %1</translation>
    </message>
    <message>
        <source>SaveLogo: Нет первого ответа</source>
        <translation>SaveLogo: No first answer</translation>
    </message>
    <message>
        <source>SaveLogo: Неверный первый ответ: %1</source>
        <translation>SaveLogo: Wrong first answer: %1</translation>
    </message>
    <message>
        <source>SaveLogo: Ошибка приема байта подтверждения пакета №: %1</source>
        <translation>SaveLogo: Error receiving the go-ahead byte of packet no.: %1</translation>
    </message>
    <message>
        <source>SaveLogo: Неверный байт подтверждения пакета: %1</source>
        <translation>SaveLogo: Wrong go-ahead byte of packet: %1</translation>
    </message>
    <message>
        <source>SaveLogo: Нет второго ответа</source>
        <translation>SaveLogo: No second answer</translation>
    </message>
    <message>
        <source>SaveLogo: Неверный второй ответ: %1</source>
        <translation>SaveLogo: Wrong second answer: %1</translation>
    </message>
</context>
<context>
    <name>TtyBackend</name>
    <message>
        <source>another program has it open and locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a device but a file or folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the line hung up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another program holds it for itself</source>
        <translation>another program holds it for itself</translation>
    </message>
    <message>
        <source>%1: asked for %2 baud, the driver set %3</source>
        <translation>%1: asked for %2 baud, the driver set %3</translation>
    </message>
</context>
<context>
    <name>Uart</name>
    <message>
        <source>InitConnect: Не удается создать порт!</source>
        <translation>InitConnect: Cannot create the port!</translation>
    </message>
    <message>
        <source>InitConnect: Не удается очистить очередь передачи!</source>
        <translation>InitConnect: Cannot empty the transmit queue!</translation>
    </message>
    <message>
        <source>InitConnect: Не удается очистить очередь приема!</source>
        <translation>InitConnect: Cannot empty the receive queue!</translation>
    </message>
    <message>
        <source>the bytes sent to the device do not leave</source>
        <translation>the bytes sent to the device do not leave</translation>
    </message>
    <message>
        <source>the device keeps sending and never stops</source>
        <translation>the device keeps sending and never stops</translation>
    </message>
</context>
<context>
    <name>UsbBackend</name>
    <message>
        <source>libftdi could not start libusb</source>
        <translation>libftdi could not start libusb</translation>
    </message>
    <message>
        <source>no FTDI device matches</source>
        <translation>no FTDI device matches</translation>
    </message>
    <message>
        <source>libusb could not allocate a transfer</source>
        <translation>libusb could not allocate a transfer</translation>
    </message>
    <message>
        <source>usb bulk read failed: %1</source>
        <translation>usb bulk read failed: %1</translation>
    </message>
    <message>
        <source>the chip&apos;s receive buffer overflowed: bytes from the device were lost</source>
        <translation>the chip&apos;s receive buffer overflowed: bytes from the device were lost</translation>
    </message>
    <message>
        <source>libusb could not be started</source>
        <translation>libusb could not be started</translation>
    </message>
</context>
<context>
    <name>WindowPermission</name>
    <message>
        <source>%1 принадлежит %2:%3, права %4</source>
        <translation>%1 is %2:%3, mode %4</translation>
    </message>
    <message>
        <source>вы (%1) входите в группу %2</source>
        <translation>you (%1) are in %2</translation>
    </message>
    <message>
        <source>вы (%1) входите в группу %2, но этот сеанс начат раньше, чем вас добавили</source>
        <translation>you (%1) are in %2, but this session started before you were added</translation>
    </message>
    <message>
        <source>вы (%1) не входите в группу %2</source>
        <translation>you (%1) are not in %2</translation>
    </message>
    <message>
        <source>правило рабочего места дает доступ тому, кто вошел в систему за этой машиной, а это не ваш сеанс</source>
        <translation>a seat rule gives it to whoever is logged in at this machine, which this session is not</translation>
    </message>
    <message>
        <source>правило рабочего места доступа вам не дает</source>
        <translation>no seat rule gives it to you</translation>
    </message>
    <message>
        <source>это псевдотерминал, на него не действуют правила udev и рабочего места</source>
        <translation>it is a pseudo-terminal, which no udev or seat rule covers</translation>
    </message>
    <message>
        <source>выйдите из системы и войдите снова (или выполните newgrp %1), чтобы группа действовала</source>
        <translation>log out and in again (or run newgrp %1) so the group counts</translation>
    </message>
    <message>
        <source>добавьте себя в группу %1 (sudo usermod -aG %1 %2) и войдите в систему снова</source>
        <translation>add yourself to %1 (sudo usermod -aG %1 %2), then log in again</translation>
    </message>
    <message>
        <source>установите правило udev (см. README) и подключите устройство заново</source>
        <translation>install the udev rule (see the README), then plug the device in again</translation>
    </message>
    <message>
        <source>запустите программу от имени %1 или попросите %1 дать вам доступ к %2</source>
        <translation>run the program as %1, or have %1 give you access to %2</translation>
    </message>
    <message>
        <source>дайте себе права на чтение и запись (chmod u+rw %1)</source>
        <translation>give yourself read and write access (chmod u+rw %1)</translation>
    </message>
    <message>
        <source>права пускают вас, значит, отказывает что-то другое (модуль безопасности, контейнер); проверьте их</source>
        <translation>its mode lets you in, so something else refuses (a security module, a container); check those</translation>
    </message>
</context>
<context>
    <name>WindowReason</name>
    <message>
        <source>проверьте узел и порт устройства и что там запущен ser2net</source>
        <translation>check the device&apos;s host and port, and that ser2net is running there</translation>
    </message>
    <message>
        <source>Устройство не найдено</source>
        <translation>No device found</translation>
    </message>
    <message>
        <source>подключите дисплей, проверьте кабель и нажмите «Снимок» снова</source>
        <translation>plug the display in, check its cable and press Snapshot again</translation>
    </message>
    <message>
        <source>Нет прав на открытие устройства</source>
        <translation>No permission to open the device</translation>
    </message>
    <message>
        <source>установите правило udev (см. README) и подключите устройство заново</source>
        <translation>install the udev rule (see the README), then plug the device in again</translation>
    </message>
    <message>
        <source>Устройство занято драйвером ядра или другой программой</source>
        <translation>The device is held by the kernel driver or another program</translation>
    </message>
    <message>
        <source>закройте другую программу и нажмите «Снимок» снова</source>
        <translation>close the other program and press Snapshot again</translation>
    </message>
    <message>
        <source>Порт не может работать на нужной дисплею скорости</source>
        <translation>The port cannot run at the baud rate the display needs</translation>
    </message>
    <message>
        <source>микросхема FTDI Full Speed не работает на 8 000 000 бод; подключите дисплей через микросхему High Speed, например FT232H</source>
        <translation>a full-speed FTDI chip cannot do 8,000,000 baud; connect the display through a high-speed chip such as the FT232H</translation>
    </message>
    <message>
        <source>Это не последовательный порт</source>
        <translation>This is not a serial device</translation>
    </message>
    <message>
        <source>запустите программу с последовательным портом, например /dev/ttyUSB0</source>
        <translation>start the program with a serial port such as /dev/ttyUSB0</translation>
    </message>
    <message>
        <source>Связь прервалась посреди передачи</source>
        <translation>The link broke in the middle</translation>
    </message>
    <message>
        <source>проверьте кабель и питание устройства и нажмите «Снимок» снова</source>
        <translation>check the cable and that the device stays switched on, then press Snapshot again</translation>
    </message>
    <message>
        <source>Соединение не принято</source>
        <translation>Nothing accepted the connection</translation>
    </message>
    <message>
        <source>Имя узла неизвестно</source>
        <translation>The host name is not known</translation>
    </message>
    <message>
        <source>Время ожидания соединения истекло</source>
        <translation>The connection timed out</translation>
    </message>
    <message>
        <source>Сбой связи</source>
        <translation>The link failed</translation>
    </message>
    <message>
        <source>проверьте устройство и кабель и нажмите «Снимок» снова</source>
        <translation>check the device and its cable, then press Snapshot again</translation>
    </message>
    <message>
        <source>Не удалось открыть связь</source>
        <translation>The link could not be opened</translation>
    </message>
    <message>
        <source>проверьте, что устройство подключено и включено, и нажмите «Снимок» снова</source>
        <translation>check that the device is plugged in and switched on, then press Snapshot again</translation>
    </message>
    <message>
        <source>Устройство ответило не так, как должно</source>
        <translation>The device did not answer as it should</translation>
    </message>
    <message>
        <source>выключите и снова включите его, затем нажмите «Снимок» снова</source>
        <translation>switch it off and on again, then press Snapshot again</translation>
    </message>
    <message>
        <source>Не удалось загрузить библиотеку USB</source>
        <translation>The USB library could not be loaded</translation>
    </message>
    <message>
        <source>установите пакет libftdi1-2 и нажмите «Снимок» снова</source>
        <translation>install the package libftdi1-2, then press Snapshot again</translation>
    </message>
</context>
<context>
    <name>WindowStop</name>
    <message>
        <source>Stopped by %1: the window is closed and the link with it; start ravik-display again to go on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped by %1: the window is closed and the start-up picture was not programmed; start ravik-display again to program it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ravik-display-sim</name>
    <message>
        <source>it is a folder</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>it is longer than one frame</source>
        <translation>it is longer than one frame</translation>
    </message>
    <message>
        <source>it is larger than 16 MiB</source>
        <translation>it is larger than 16 MiB</translation>
    </message>
    <message>
        <source>it is not a frame of 614,400 bytes</source>
        <translation>it is not a frame of 614,400 bytes</translation>
    </message>
    <message>
        <source>it is not a 24- or 32-bit bitmap</source>
        <translation>it is not a 24- or 32-bit bitmap</translation>
    </message>
    <message>
        <source>something other than a link is there</source>
        <translation>something other than a link is there</translation>
    </message>
    <message>
        <source>ravik-display-sim: cannot write %1: %2</source>
        <translation>ravik-display-sim: cannot write %1: %2</translation>
    </message>
    <message>
        <source>the device cannot be opened (its path refuses every open)</source>
        <translation>the device cannot be opened (its path refuses every open)</translation>
    </message>
    <message>
        <source>the device never answers</source>
        <translation>the device never answers</translation>
    </message>
    <message>
        <source>this byte instead of &apos;4&apos; after a request</source>
        <translation>this byte instead of &apos;4&apos; after a request</translation>
    </message>
    <message>
        <source>this byte instead of the closing &apos;4&apos;</source>
        <translation>this byte instead of the closing &apos;4&apos;</translation>
    </message>
    <message>
        <source>this group&apos;s sum is off by one</source>
        <translation>this group&apos;s sum is off by one</translation>
    </message>
    <message>
        <source>this group lacks its last bytes (see short-missing)</source>
        <translation>this group lacks its last bytes (see short-missing)</translation>
    </message>
    <message>
        <source>bytes short-group leaves out (default 2)</source>
        <translation>bytes short-group leaves out (default 2)</translation>
    </message>
    <message>
        <source>this group stalls for --pause-ms (see pause-after)</source>
        <translation>this group stalls for --pause-ms (see pause-after)</translation>
    </message>
    <message>
        <source>bytes of pause-group sent before the stall (default 4000)</source>
        <translation>bytes of pause-group sent before the stall (default 4000)</translation>
    </message>
    <message>
        <source>fall silent once this group is sent or received</source>
        <translation>fall silent once this group is sent or received</translation>
    </message>
    <message>
        <source>fall silent instead of asking for this upload packet</source>
        <translation>fall silent instead of asking for this upload packet</translation>
    </message>
    <message>
        <source>ask for this packet with wrong-go-ahead-byte</source>
        <translation>ask for this packet with wrong-go-ahead-byte</translation>
    </message>
    <message>
        <source>the byte sent instead of &apos;G&apos; (default 0)</source>
        <translation>the byte sent instead of &apos;G&apos; (default 0)</translation>
    </message>
    <message>
        <source>bytes waiting for the host when it opens the line</source>
        <translation>bytes waiting for the host when it opens the line</translation>
    </message>
    <message>
        <source>--fault %1 takes no value</source>
        <translation>--fault %1 takes no value</translation>
    </message>
    <message>
        <source>--fault %1=%2 needs a number from %3 to %4</source>
        <translation>--fault %1=%2 needs a number from %3 to %4</translation>
    </message>
    <message>
        <source>--fault %1 cannot happen here: closing a pseudo-terminal always succeeds</source>
        <translation>--fault %1 cannot happen here: closing a pseudo-terminal always succeeds</translation>
    </message>
    <message>
        <source>unknown fault &apos;%1&apos;</source>
        <translation>unknown fault &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1 needs a number of at least %2</source>
        <translation>%1 needs a number of at least %2</translation>
    </message>
    <message>
        <source>cannot write %1 %2 (%3); give a file in a folder you can write</source>
        <translation>cannot write %1 %2 (%3); give a file in a folder you can write</translation>
    </message>
    <message>
        <source>Usage: ravik-display-sim [OPTION]...
Serves the simulated Ravik display on a pseudo-terminal. The first line on standard
output is the terminal&apos;s path; open it like a serial port, e.g.
  ravik-display snapshot --device /dev/pts/N shot.bmp
The device answers its protocol only at 8,000,000 baud and the 3-byte command only
at 2,400 baud; bytes at any other rate are logged as noise.
</source>
        <translation>Usage: ravik-display-sim [OPTION]...
Serves the simulated Ravik display on a pseudo-terminal. The first line on standard
output is the terminal&apos;s path; open it like a serial port, e.g.
  ravik-display snapshot --device /dev/pts/N shot.bmp
The device answers its protocol only at 8,000,000 baud and the 3-byte command only
at 2,400 baud; bytes at any other rate are logged as noise.
</translation>
    </message>
    <message>
        <source>  --screen FILE     what the screen shows: a 24- or 32-bit BMP (other sizes: its
                    top-left corner, white elsewhere) or a .rgb555 frame (the
                    device&apos;s words as they are); default a test pattern
  --changing N      a screen still changing: after each of the first N frames sent,
                    one 64 x 64 square of it is inverted (another each time), so
                    frame N + 1 and every later one are the same
  --logo-out FILE   write each start-up picture received as a 640 x 480 BMP
  --pace            hold the wire to 10 bits a byte at the rate in force
  --pause-ms MS     how long a pause-group stall lasts (default 500, longer than
                    the host&apos;s 300 ms snapshot time-out)
  --fault KIND[=N]  make the device misbehave (repeatable); KIND is one of:
</source>
        <translation>  --screen FILE     what the screen shows: a 24- or 32-bit BMP (other sizes: its
                    top-left corner, white elsewhere) or a .rgb555 frame (the
                    device&apos;s words as they are); default a test pattern
  --changing N      a screen still changing: after each of the first N frames sent,
                    one 64 x 64 square of it is inverted (another each time), so
                    frame N + 1 and every later one are the same
  --logo-out FILE   write each start-up picture received as a 640 x 480 BMP
  --pace            hold the wire to 10 bits a byte at the rate in force
  --pause-ms MS     how long a pause-group stall lasts (default 500, longer than
                    the host&apos;s 300 ms snapshot time-out)
  --fault KIND[=N]  make the device misbehave (repeatable); KIND is one of:
</translation>
    </message>
    <message>
        <source>                    GROUP counts from 0, PACKET from 1; BYTE is 0-255 (0x.. allowed)
  --faulty-links N  the faults hold for the first N links the host opens; from the
                    next one on the device behaves (default: they always hold)
  --link PATH       also make PATH a symbolic link to the pseudo-terminal, a name
                    that stays the same from run to run (an old link there is
                    replaced, nothing else is); removed at exit
  --log FILE        the counters and the latest bytes each way (at least the last
                    whole exchange) as JSON, rewritten after each exchange and on
                    exit; it stays a few megabytes however long the run
  --exit-after N    serve N exchanges (snapshots, uploads, 2,400-baud commands),
                    answer no request after them, and exit
  --help            this text
  --version         the program&apos;s version
</source>
        <translation>                    GROUP counts from 0, PACKET from 1; BYTE is 0-255 (0x.. allowed)
  --faulty-links N  the faults hold for the first N links the host opens; from the
                    next one on the device behaves (default: they always hold)
  --link PATH       also make PATH a symbolic link to the pseudo-terminal, a name
                    that stays the same from run to run (an old link there is
                    replaced, nothing else is); removed at exit
  --log FILE        the counters and the latest bytes each way (at least the last
                    whole exchange) as JSON, rewritten after each exchange and on
                    exit; it stays a few megabytes however long the run
  --exit-after N    serve N exchanges (snapshots, uploads, 2,400-baud commands),
                    answer no request after them, and exit
  --help            this text
  --version         the program&apos;s version
</translation>
    </message>
    <message>
        <source>The device starts its protocol afresh whenever a client opens the line. A pseudo-
terminal does not report opens, so an open is noticed when the client claims the
line with TIOCEXCL (the emulator then releases that claim, so the next client can
open it after this one closes). Line settings are no sign of an open, since a client
also puts back the ones it found when it closes; a client that makes no claim is
served all the same, as on one long link. The pending fault&apos;s bytes are sent when
the open is noticed; over a pseudo-terminal they can land before the client&apos;s reset
(which drops them) or after its drain (before the first answer).
Signals INT, TERM and HUP end the emulator after writing the log.
</source>
        <translation>The device starts its protocol afresh whenever a client opens the line. A pseudo-
terminal does not report opens, so an open is noticed when the client claims the
line with TIOCEXCL (the emulator then releases that claim, so the next client can
open it after this one closes). Line settings are no sign of an open, since a client
also puts back the ones it found when it closes; a client that makes no claim is
served all the same, as on one long link. The pending fault&apos;s bytes are sent when
the open is noticed; over a pseudo-terminal they can land before the client&apos;s reset
(which drops them) or after its drain (before the first answer).
Signals INT, TERM and HUP end the emulator after writing the log.
</translation>
    </message>
    <message>
        <source>Exit status: 0 when ended by a signal or --exit-after, 1 the pseudo-terminal failed,
3 the --screen file is not a readable bitmap, 64 a usage error (also a --log or
--logo-out file that cannot be written).
</source>
        <translation>Exit status: 0 when ended by a signal or --exit-after, 1 the pseudo-terminal failed,
3 the --screen file is not a readable bitmap, 64 a usage error (also a --log or
--logo-out file that cannot be written).
</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unknown option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>ravik-display-sim: cannot lock %1</source>
        <translation>ravik-display-sim: cannot lock %1</translation>
    </message>
    <message>
        <source>ravik-display-sim: %1; try &apos;ravik-display-sim --help&apos;</source>
        <translation>ravik-display-sim: %1; try &apos;ravik-display-sim --help&apos;</translation>
    </message>
    <message>
        <source>ravik-display-sim: %1: %2; give a 24- or 32-bit bitmap or a .rgb555 frame of 614,400 bytes</source>
        <translation>ravik-display-sim: %1: %2; give a 24- or 32-bit bitmap or a .rgb555 frame of 614,400 bytes</translation>
    </message>
    <message>
        <source>ravik-display-sim: cannot make --link %1 (%2); give a new name in a folder you can write</source>
        <translation>ravik-display-sim: cannot make --link %1 (%2); give a new name in a folder you can write</translation>
    </message>
</context>
</TS>
