<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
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
</context>
<context>
    <name>FileWriter</name>
    <message>
        <source>; the old content of the file was overwritten in part</source>
        <translation>; the old content of the file was overwritten in part</translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is longer than one frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is larger than 16 MiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a frame of 614,400 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a 24- or 32-bit bitmap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>give a 24- or 32-bit bitmap or a .rgb555 frame of 614,400 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>something other than a link is there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>give a new name in a folder you can write</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
