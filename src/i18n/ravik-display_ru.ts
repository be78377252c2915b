<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>BackendChoice</name>
    <message>
        <source>&apos;%1&apos; is not a form of usb; use usb, usb:N, usb:BUS-PORT (such as usb:1-2.4) or usb:SERIAL (see ravik-display devices)</source>
        <translation>&apos;%1&apos; — не форма usb; используйте usb, usb:N, usb:BUS-PORT (например usb:1-2.4) или usb:SERIAL (см. ravik-display devices)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a network address; use rfc2217://HOST:PORT (an IPv6 address in brackets, a port from 1 to 65535)</source>
        <translation>&apos;%1&apos; — не сетевой адрес; используйте rfc2217://HOST:PORT (адрес IPv6 в квадратных скобках, порт от 1 до 65535)</translation>
    </message>
</context>
<context>
    <name>CaptureAttempts</name>
    <message>
        <source>ravik-display: trying again with a fresh link (attempt %1 of %2)</source>
        <translation>ravik-display: новая попытка по новой связи (попытка %1 из %2)</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>the window</source>
        <translation>окно</translation>
    </message>
    <message>
        <source>capture the screen into FILE</source>
        <translation>снимок экрана в FILE</translation>
    </message>
    <message>
        <source>program FILE as the start-up picture</source>
        <translation>записать FILE как заставку</translation>
    </message>
    <message>
        <source>check a picture against a reference
(REFDIR ACTDIR: every picture of a directory)</source>
        <translation>сверить рисунок с эталоном
(REFDIR ACTDIR: все рисунки каталога)</translation>
    </message>
    <message>
        <source>snapshots until the screen matches one</source>
        <translation>снимки, пока экран не совпадёт
с одним из эталонов</translation>
    </message>
    <message>
        <source>where TEMPLATE is on the screen</source>
        <translation>где на экране находится TEMPLATE</translation>
    </message>
    <message>
        <source>list the FTDI devices the usb backend sees</source>
        <translation>список устройств FTDI, видимых
через usb</translation>
    </message>
    <message>
        <source>share the device over HTTP: the
frame, a video stream, a web page</source>
        <translation>открыть доступ к устройству по HTTP:
кадр, видеопоток, веб-страница</translation>
    </message>
    <message>
        <source>ravik-display: %1; try &apos;ravik-display --help&apos;</source>
        <translation>ravik-display: %1; справка: &apos;ravik-display --help&apos;</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>неизвестный параметр &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos; (did you mean %2?)</source>
        <translation>неизвестный параметр &apos;%1&apos; (может быть, %2?)</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos; (did you mean &apos;ravik-display snapshot %1&apos;?)</source>
        <translation>неизвестная команда &apos;%1&apos; (может быть, &apos;ravik-display snapshot %1&apos;?)</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>неизвестная команда &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos; (did you mean %2?)</source>
        <translation>неизвестная команда &apos;%1&apos; (может быть, %2?)</translation>
    </message>
    <message>
        <source>%1 is given twice; give it once</source>
        <translation>%1 указан дважды; укажите его один раз</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 не принимает значения</translation>
    </message>
    <message>
        <source>%1 belongs to %2</source>
        <translation>%1 действует только в %2</translation>
    </message>
    <message>
        <source>%1 needs %2</source>
        <translation>%1 требует %2</translation>
    </message>
    <message>
        <source>devices takes no arguments</source>
        <translation>devices не принимает аргументов</translation>
    </message>
    <message>
        <source>serve takes no arguments, only options</source>
        <translation>serve не принимает аргументов, только параметры</translation>
    </message>
    <message>
        <source>compare takes REFERENCE and ACTUAL, two picture files (or two directories)</source>
        <translation>compare принимает REFERENCE и ACTUAL: два файла рисунков (или два каталога)</translation>
    </message>
    <message>
        <source>wait needs at least one REFERENCE</source>
        <translation>wait требует хотя бы один REFERENCE</translation>
    </message>
    <message>
        <source>find takes TEMPLATE and, when not from the device, SCREEN</source>
        <translation>find принимает TEMPLATE и, если экран берётся не с устройства, SCREEN</translation>
    </message>
    <message>
        <source>missing FILE for %1</source>
        <translation>для %1 не указан FILE</translation>
    </message>
    <message>
        <source>too many arguments for %1</source>
        <translation>слишком много аргументов для %1</translation>
    </message>
    <message>
        <source>FILE is empty; give a file name (or - for standard output or input)</source>
        <translation>FILE пуст; укажите имя файла (или - для стандартного вывода или ввода)</translation>
    </message>
    <message>
        <source>--device has no effect with --dry-run, which opens no link</source>
        <translation>--device ни на что не влияет вместе с --dry-run, который не открывает связь</translation>
    </message>
    <message>
        <source>--json gives its result on standard output; write the picture to a file</source>
        <translation>--json выдаёт результат в стандартный вывод; запишите рисунок в файл</translation>
    </message>
    <message>
        <source>--junit and --save need a file name</source>
        <translation>--junit и --save требуют имени файла</translation>
    </message>
    <message>
        <source>find looks on SCREEN or on the device; drop SCREEN or --device</source>
        <translation>find ищет либо в SCREEN, либо на устройстве; уберите SCREEN или --device</translation>
    </message>
    <message>
        <source>compare takes two picture files or two directories, not one of each</source>
        <translation>compare принимает два файла рисунков или два каталога, но не файл и каталог</translation>
    </message>
    <message>
        <source>--mask and --diff are for two pictures; with directories --report DIR holds the difference pictures</source>
        <translation>--mask и --diff — для двух рисунков; для каталогов рисунки различий будут в --report DIR</translation>
    </message>
    <message>
        <source>--report and --jobs are for two directories</source>
        <translation>--report и --jobs — только для двух каталогов</translation>
    </message>
    <message>
        <source>--diff needs a file name: standard output carries the result line</source>
        <translation>--diff требует имени файла: стандартный вывод занят строкой результата</translation>
    </message>
    <message>
        <source>with --repeat, FILE needs {n} or {ts}, so that no capture replaces another</source>
        <translation>с --repeat FILE должен содержать {n} или {ts}, чтобы снимки не заменяли друг друга</translation>
    </message>
    <message>
        <source>--expect checks one capture; drop --repeat</source>
        <translation>--expect проверяет один снимок; уберите --repeat</translation>
    </message>
    <message>
        <source>a .rgb555 file holds the frame as it is; drop --scale</source>
        <translation>файл .rgb555 хранит кадр как есть; уберите --scale</translation>
    </message>
    <message>
        <source>--update writes the reference, which cannot be standard input; give its file name</source>
        <translation>--update записывает эталон, а им не может быть стандартный ввод; укажите имя его файла</translation>
    </message>
    <message>
        <source>only one picture can come from standard input (-); give the others&apos; file names</source>
        <translation>только один рисунок может идти из стандартного ввода (-); для остальных укажите имена файлов</translation>
    </message>
    <message>
        <source>ravik-display: cannot write to standard output; check what reads it</source>
        <translation>ravik-display: не удается писать в стандартный вывод; проверьте, что его читает</translation>
    </message>
    <message>
        <source>ravik-display: cannot write to standard output: %1; check what reads it</source>
        <translation>ravik-display: не удается писать в стандартный вывод: %1; проверьте, что его читает</translation>
    </message>
    <message>
        <source>ravik-display: %1; choose another name or folder for --junit</source>
        <translation>ravik-display: %1; выберите для --junit другое имя или папку</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the result to standard output: %1; check what reads it</source>
        <translation>ravik-display: не удается записать результат в стандартный вывод: %1; проверьте, что его читает</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the result to standard output; check what reads it</source>
        <translation>ravik-display: не удается записать результат в стандартный вывод; проверьте, что его читает</translation>
    </message>
    <message>
        <source>there is no device &apos;%1&apos; (did you mean --device %2?)</source>
        <translation>устройства &apos;%1&apos; нет (может быть, --device %2?)</translation>
    </message>
    <message>
        <source>ravik-display: no display: set DISPLAY, or use snapshot, logo or devices</source>
        <translation>ravik-display: нет дисплея: задайте DISPLAY или используйте snapshot, logo или devices</translation>
    </message>
    <message>
        <source>Usage:</source>
        <translation>Использование:</translation>
    </message>
    <message>
        <source>The device, the files and the exit statuses: ravik-display --help</source>
        <translation>Устройство, файлы и коды возврата: ravik-display --help</translation>
    </message>
    <message>
        <source>  ravik-display COMMAND --help                 the options of one command
  ravik-display --help | --version
</source>
        <translation>  ravik-display COMMAND --help                 параметры одной команды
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
        <translation>DEV, устройство:
  usb                 первое устройство FTDI (по умолчанию)
  usb:N               устройство номер N в списке devices
  usb:BUS-PORT[.PORT...]
                      устройство на этом порту USB, например usb:1-2.4
  usb:SERIAL          устройство с этим серийным номером
  sim                 имитация дисплея
  PATH                путь к последовательному порту (/dev/ttyUSB0) или псевдотерминал
  rfc2217://HOST:PORT
                      последовательный порт на другой машине за ser2net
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
  для snapshot — формат, названный расширением (.bmp или без расширения: точный
  рисунок BMP; .png с sBIT 5/5/5, временем снимка, программой, устройством и SHA-256
  кадра; .rgb555 — кадр как есть, 640 x 480 слов устройства в порядке little-endian;
  .jpg, .ppm, ...), или - для рисунка BMP в стандартный вывод (не на терминал); для
  logo и compare — любой рисунок, который читает Qt (формат узнаётся по содержимому),
  или кадр .rgb555, или - для стандартного ввода (так же для REFERENCE, ACTUAL, MASK
  и FILE; только для одного из них за раз).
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
        <translation>Коды возврата:
  0                   успех
  1                   не удалось открыть связь
  2                   сбой передачи
  3                   не удалось прочитать или записать файл
  4                   рисунок отличается от эталона (пара различается или
                      отсутствует), время ожидания wait истекло или find ничего не нашёл
  5                   экран не успокоился (--stable)
  64                  ошибка в командной строке
  130                 остановлено по Ctrl+C
  143                 остановлено по SIGTERM
  129, 131            остановлено по SIGHUP (терминал закрыт), SIGQUIT
</translation>
    </message>
    <message>
        <source>standard output is a terminal; redirect it, as in &apos;&gt; shot.bmp&apos; or &apos;| viewer&apos;</source>
        <translation>стандартный вывод — терминал; перенаправьте его, например &apos;&gt; shot.bmp&apos; или &apos;| viewer&apos;</translation>
    </message>
    <message>
        <source>the window is not started from here</source>
        <translation>окно отсюда не запускается</translation>
    </message>
    <message>
        <source>--fit and --crop say different things; give one of them</source>
        <translation>--fit и --crop противоречат друг другу; укажите что-то одно</translation>
    </message>
    <message>
        <source>--device needs a value (usb, usb:N, sim, a device path or rfc2217://HOST:PORT)</source>
        <translation>--device требует значения (usb, usb:N, sim, путь к устройству или rfc2217://HOST:PORT)</translation>
    </message>
    <message>
        <source>the device (DEV below; default usb): for the window,
snapshot, logo, wait, find and serve</source>
        <translation>устройство (DEV ниже; по умолчанию usb): для окна,
snapshot, logo, wait, find и serve</translation>
    </message>
    <message>
        <source>each step of the link on standard error: open, reset, line
settings, baud rate, time-outs, queue drains, close, each
with its result</source>
        <translation>каждый шаг связи в стандартный поток ошибок: открытие,
сброс, параметры линии, скорость, тайм-ауты, очистка
очередей, закрытие — каждый со своим результатом</translation>
    </message>
    <message>
        <source>keep Settings.txt in ${XDG_CONFIG_HOME:-~/.config}/ravik-display/
(made when missing) instead of the current directory; the
desktop menu entry starts the window so</source>
        <translation>хранить Settings.txt в ${XDG_CONFIG_HOME:-~/.config}/ravik-display/
(папка создаётся, если её нет), а не в текущем каталоге; так
окно запускает пункт меню рабочего стола</translation>
    </message>
    <message>
        <source>--repeat needs a count (0 or more; 0 repeats until interrupted)</source>
        <translation>--repeat требует числа (0 или больше; 0 — повторять до прерывания)</translation>
    </message>
    <message>
        <source>take N captures (0: until Ctrl+C); FILE then holds {n}, the
capture&apos;s number zero-padded to the width of N, and/or {ts},
its time as YYYYMMDD-HHMMSS (a taken {ts} name gets -2, -3, ...)</source>
        <translation>сделать N снимков (0: до Ctrl+C); тогда FILE содержит {n},
номер снимка, дополненный нулями до ширины N, и/или {ts},
его время в виде ГГГГММДД-ЧЧММСС (к занятому имени с {ts}
добавляется -2, -3, ...)</translation>
    </message>
    <message>
        <source>--interval needs a number of seconds from 0 to 86400</source>
        <translation>--interval требует числа секунд от 0 до 86400</translation>
    </message>
    <message>
        <source>from the start of one capture to the next (default 1; for
wait 0, one after the other; 0.5 works)</source>
        <translation>от начала одного снимка до начала следующего (по умолчанию
1; для wait 0, один за другим; можно 0.5)</translation>
    </message>
    <message>
        <source>--stable takes a count of frames from 2 to %1</source>
        <translation>--stable принимает число кадров от 2 до %1</translation>
    </message>
    <message>
        <source>capture until two frames in a row are the same, at most N
(default 5); a screen that never settles gets exit status 5,
its last frame written</source>
        <translation>снимать, пока два кадра подряд не совпадут, не больше N
(по умолчанию 5); если экран так и не успокоится — код
возврата 5, записан последний кадр</translation>
    </message>
    <message>
        <source>--retries needs a count from 0 to %1</source>
        <translation>--retries требует числа от 0 до %1</translation>
    </message>
    <message>
        <source>try a failed transfer again over a fresh link up to N times
(default 0)</source>
        <translation>повторять неудавшуюся передачу по новой связи до N раз
(по умолчанию 0)</translation>
    </message>
    <message>
        <source>--expect needs the reference picture&apos;s file name</source>
        <translation>--expect требует имени файла эталона</translation>
    </message>
    <message>
        <source>after writing FILE, compare the frame with REFERENCE, as
compare does (its options below apply)</source>
        <translation>записав FILE, сверить кадр с REFERENCE, как это делает
compare (действуют её параметры, см. ниже)</translation>
    </message>
    <message>
        <source>--format needs bmp, png or rgb555</source>
        <translation>--format требует bmp, png или rgb555</translation>
    </message>
    <message>
        <source>bmp, png or rgb555, where FILE&apos;s name does not say (- for
standard output is a bitmap unless --format says otherwise)</source>
        <translation>bmp, png или rgb555, если имя FILE формата не называет
(- для стандартного вывода — рисунок BMP, если --format не
задаёт другого)</translation>
    </message>
    <message>
        <source>--scale needs a whole number from 1 to %1</source>
        <translation>--scale требует целого числа от 1 до %1</translation>
    </message>
    <message>
        <source>write the picture N times larger (1-16), each pixel a square</source>
        <translation>записать рисунок в N раз крупнее (1-16), каждый пиксель —
квадрат</translation>
    </message>
    <message>
        <source>--tolerance needs a number of device levels from 0 to %1</source>
        <translation>--tolerance требует числа уровней устройства от 0 до %1</translation>
    </message>
    <message>
        <source>per-channel difference allowed, in device levels (0-31;
default 0): pictures compare as the device&apos;s 5 bits a channel</source>
        <translation>допустимая разница в каждом канале, в уровнях устройства
(0-31; по умолчанию 0): рисунки сравниваются по 5 битам
на канал, как у устройства</translation>
    </message>
    <message>
        <source>--max-diff-pixels needs a count of pixels (0 or more)</source>
        <translation>--max-diff-pixels требует числа пикселей (0 или больше)</translation>
    </message>
    <message>
        <source>differing pixels allowed (default 0)</source>
        <translation>допустимое число различающихся пикселей (по
умолчанию 0)</translation>
    </message>
    <message>
        <source>--mask needs a picture file name</source>
        <translation>--mask требует имени файла рисунка</translation>
    </message>
    <message>
        <source>a picture of the reference&apos;s size; its black pixels are not
compared</source>
        <translation>рисунок размером с эталон; его чёрные пиксели не
сравниваются</translation>
    </message>
    <message>
        <source>--diff needs a file name for the picture of differences</source>
        <translation>--diff требует имени файла для рисунка различий</translation>
    </message>
    <message>
        <source>write the picture dimmed, differing pixels in full red</source>
        <translation>записать рисунок затемнённым, различающиеся пиксели —
ярко-красными</translation>
    </message>
    <message>
        <source>write the reference when it is missing or differs; for two
directories, take every actual picture as its reference</source>
        <translation>записать эталон, если его нет или он отличается; для двух
каталогов — взять каждый рисунок как его эталон</translation>
    </message>
    <message>
        <source>--report needs the name of a folder for the report</source>
        <translation>--report требует имени папки для отчёта</translation>
    </message>
    <message>
        <source>for two directories: write DIR/index.html, each pair that is
not equal side by side, overlaid, blinking and as the
difference; it opens from the file system</source>
        <translation>для двух каталогов: записать DIR/index.html, где каждая
несовпавшая пара показана рядом, наложением, миганием и
как разница; открывается прямо из файловой системы</translation>
    </message>
    <message>
        <source>--jobs needs a count of threads from 1 to %1</source>
        <translation>--jobs требует числа потоков от 1 до %1</translation>
    </message>
    <message>
        <source>for two directories: pairs compared at once (default: the
cores this process may use)</source>
        <translation>для двух каталогов: сколько пар сравнивать одновременно
(по умолчанию — сколько ядер доступно процессу)</translation>
    </message>
    <message>
        <source>--timeout needs a number of seconds from 0 to 86400</source>
        <translation>--timeout требует числа секунд от 0 до 86400</translation>
    </message>
    <message>
        <source>how long to wait for one of the references (default 10)</source>
        <translation>сколько ждать одного из эталонов (по умолчанию 10)</translation>
    </message>
    <message>
        <source>--save needs a file name for the last frame</source>
        <translation>--save требует имени файла для последнего кадра</translation>
    </message>
    <message>
        <source>write the last frame (the one that matched) to FILE, in the
format its name says</source>
        <translation>записать последний кадр (тот, что совпал) в FILE, в
формате, который называет имя</translation>
    </message>
    <message>
        <source>--region needs X,Y,W,H: the left and top, width and height in pixels</source>
        <translation>--region требует X,Y,W,H: левый и верхний край, ширину и высоту в пикселях</translation>
    </message>
    <message>
        <source>look for the template only in this part of the screen</source>
        <translation>искать образец только в этой части экрана</translation>
    </message>
    <message>
        <source>every place the template is (none overlapping another), not
only the best</source>
        <translation>все места, где есть образец (без перекрытий), а не только
лучшее</translation>
    </message>
    <message>
        <source>one JSON object of the result on standard output, also on
failure; the lines for people go to standard error</source>
        <translation>один объект JSON с результатом в стандартный вывод, и при
сбое тоже; строки для людей идут в стандартный поток ошибок</translation>
    </message>
    <message>
        <source>--junit needs a file name for the JUnit XML report</source>
        <translation>--junit требует имени файла для отчёта JUnit XML</translation>
    </message>
    <message>
        <source>write a JUnit XML test suite to FILE: a test case a
comparison, the pictures attached</source>
        <translation>записать в FILE набор тестов JUnit XML: по тесту на
сравнение, с приложенными рисунками</translation>
    </message>
    <message>
        <source>--listen needs HOST:PORT, such as 127.0.0.1:8080</source>
        <translation>--listen требует HOST:PORT, например 127.0.0.1:8080</translation>
    </message>
    <message>
        <source>where to listen (default 127.0.0.1:8080; port 0: any free
port, the first line on standard output says which)</source>
        <translation>где ждать подключений (по умолчанию 127.0.0.1:8080; порт 0:
любой свободный, его называет первая строка стандартного
вывода)</translation>
    </message>
    <message>
        <source>--token-file needs the name of a file that holds the token</source>
        <translation>--token-file требует имени файла с токеном</translation>
    </message>
    <message>
        <source>ask every request for the bearer token in FILE; needed for
an address other than loopback</source>
        <translation>требовать в каждом запросе токен bearer из FILE; нужно
для любого адреса, кроме loopback</translation>
    </message>
    <message>
        <source>accept POST /logo, which programs the start-up picture</source>
        <translation>принимать POST /logo, который записывает заставку</translation>
    </message>
    <message>
        <source>scale the picture to fit 640 x 480 keeping its aspect ratio,
centred on white (a picture of another size needs --fit or
--crop)</source>
        <translation>вписать рисунок в 640 x 480 с сохранением пропорций, по
центру на белом (рисунку другого размера нужен --fit или
--crop)</translation>
    </message>
    <message>
        <source>send the picture&apos;s top-left 640 x 480 corner as it is, white
where a smaller picture ends</source>
        <translation>отправить левый верхний угол рисунка 640 x 480 как есть,
белое там, где меньший рисунок кончается</translation>
    </message>
    <message>
        <source>Floyd-Steinberg dithering to the device&apos;s 5 bits a channel
(without it the low bits are dropped)</source>
        <translation>размывание Флойда-Стейнберга до 5 бит на канал, как у
устройства (без него младшие биты отбрасываются)</translation>
    </message>
    <message>
        <source>--dry-run needs a file name (or - for standard output)</source>
        <translation>--dry-run требует имени файла (или - для стандартного вывода)</translation>
    </message>
    <message>
        <source>open no link: write OUT (its format by its extension, as FILE
of snapshot; - for standard output) as the exact 640 x 480
frame the device would receive; --format and --scale apply</source>
        <translation>не открывать связь: записать в OUT (формат по расширению,
как у FILE в snapshot; - для стандартного вывода) точный
кадр 640 x 480, который получило бы устройство; действуют
--format и --scale</translation>
    </message>
    <message>
        <source>options of the window and every command:</source>
        <translation>параметры окна и всех команд:</translation>
    </message>
    <message>
        <source>results for programs:</source>
        <translation>результаты для программ:</translation>
    </message>
    <message>
        <source>window options:</source>
        <translation>параметры окна:</translation>
    </message>
    <message>
        <source>snapshot options:</source>
        <translation>параметры snapshot:</translation>
    </message>
    <message>
        <source>compare options (compare, wait, snapshot --expect):</source>
        <translation>параметры сравнения (compare, wait, snapshot --expect):</translation>
    </message>
    <message>
        <source>wait options:</source>
        <translation>параметры wait:</translation>
    </message>
    <message>
        <source>find options:</source>
        <translation>параметры find:</translation>
    </message>
    <message>
        <source>serve options:</source>
        <translation>параметры serve:</translation>
    </message>
    <message>
        <source>logo options:</source>
        <translation>параметры logo:</translation>
    </message>
    <message>
        <source>the service is not started from here</source>
        <translation>служба отсюда не запускается</translation>
    </message>
</context>
<context>
    <name>CommandOutcome</name>
    <message>
        <source>ravik-display: cannot write the result to standard output; check what reads it</source>
        <translation>ravik-display: не удается записать результат в стандартный вывод; проверьте, что его читает</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the result to standard output: %1; check what reads it</source>
        <translation>ravik-display: не удается записать результат в стандартный вывод: %1; проверьте, что его читает</translation>
    </message>
</context>
<context>
    <name>CommandPicture</name>
    <message>
        <source>ravik-display: cannot write the picture to standard output; check what reads it</source>
        <translation>ravik-display: не удается записать снимок в стандартный вывод; проверьте, что его читает</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the picture to standard output: %1; check what reads it</source>
        <translation>ravik-display: не удается записать снимок в стандартный вывод: %1; проверьте, что его читает</translation>
    </message>
</context>
<context>
    <name>CommandTexts</name>
    <message>
        <source>Stopped by %1: the link is closed and no file was written; run the command again to take the snapshot.</source>
        <translation>Остановлено по %1: связь закрыта, файл не записан; повторите команду, чтобы сделать снимок.</translation>
    </message>
    <message>
        <source>Stopped by %1: the link is closed and the start-up picture was not programmed; run the command again to program it.</source>
        <translation>Остановлено по %1: связь закрыта, заставка не записана; повторите команду, чтобы записать её.</translation>
    </message>
    <message>
        <source>ravik-display: the picture went over, but the closing command (3 bytes at 2,400 baud) could not be written, so the device may not keep it; check the cable and run logo again</source>
        <translation>ravik-display: картинка передана, но завершающую команду (3 байта на 2400 бод) записать не удалось, и устройство может её не сохранить; проверьте кабель и повторите logo</translation>
    </message>
    <message>
        <source>Файл заставки не выбран</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удается открыть файл &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ravik-display: %1 is %2 x %3, not 640 x 480; give --fit to scale it to the screen or --crop to send its top-left corner as it is</source>
        <translation>ravik-display: %1 размером %2 x %3, а не 640 x 480; укажите --fit, чтобы вписать его в экран, или --crop, чтобы отправить его левый верхний угол как есть</translation>
    </message>
</context>
<context>
    <name>CompareFiles</name>
    <message>
        <source>the reference</source>
        <translation>эталон</translation>
    </message>
    <message>
        <source>the picture</source>
        <translation>изображение</translation>
    </message>
    <message>
        <source>the reference&apos;s picture</source>
        <translation>изображение эталона</translation>
    </message>
    <message>
        <source>ravik-display: %1 %2 and %3 %4 are the same file, so one would be written over the other; give each its own name</source>
        <translation>ravik-display: %1 %2 и %3 %4 — один и тот же файл, и один был бы записан поверх другого; дайте каждому своё имя</translation>
    </message>
    <message>
        <source>ravik-display: --update would write the reference %1 in a form that loses colours, so it would never match; name it .png, .bmp or .rgb555</source>
        <translation>ravik-display: --update записал бы эталон %1 в формате, теряющем цвета, и он никогда бы не совпал; назовите его .png, .bmp или .rgb555</translation>
    </message>
    <message>
        <source>ravik-display: the region reference %1 does not exist, and --update writes pictures, not areas; write its areas first</source>
        <translation>ravik-display: образца областей %1 нет, а --update записывает рисунки, не области; сначала запишите его области</translation>
    </message>
    <message>
        <source>ravik-display: the reference %1 does not exist; check its name, or run with --update to write it from the picture</source>
        <translation>ravik-display: эталона %1 нет; проверьте имя или запустите с --update, чтобы записать его из рисунка</translation>
    </message>
    <message>
        <source>ravik-display: cannot make the report&apos;s folder %1: %2; choose another folder</source>
        <translation>ravik-display: не удается создать папку отчёта %1: %2; выберите другую папку</translation>
    </message>
    <message>
        <source>ravik-display: %1 is not a directory; give two directories, or two picture files</source>
        <translation>ravik-display: %1 — не каталог; укажите два каталога или два файла рисунков</translation>
    </message>
    <message>
        <source>ravik-display: cannot read the directory %1: %2; check its permissions</source>
        <translation>ravik-display: не удается прочитать каталог %1: %2; проверьте права доступа к нему</translation>
    </message>
    <message>
        <source>ravik-display: the mask %1 is %2 x %3, the reference %4 x %5; make the mask the reference&apos;s size</source>
        <translation>ravik-display: маска %1 размером %2 x %3, а эталон %4 x %5; сделайте маску размером с эталон</translation>
    </message>
    <message>
        <source>ravik-display: --mask does not go with the region reference %1; make what the mask hides an exclude area of it</source>
        <translation>ravik-display: --mask не сочетается с образцом областей %1; сделайте то, что скрывает маска, его областью exclude</translation>
    </message>
    <message>
        <source>wrote the new reference %1</source>
        <translation>записан новый эталон %1</translation>
    </message>
    <message>
        <source>; compare with a reference of the picture&apos;s size</source>
        <translation>; сравнивайте с эталоном того же размера, что и рисунок</translation>
    </message>
    <message>
        <source>; add --diff DIFF.png to see where</source>
        <translation>; добавьте --diff DIFF.png, чтобы увидеть где</translation>
    </message>
    <message>
        <source>; %1 shows where, in red</source>
        <translation>; %1 показывает где, красным</translation>
    </message>
    <message>
        <source>replaced the reference %1</source>
        <translation>эталон %1 заменён</translation>
    </message>
    <message>
        <source>ravik-display: cannot read %1: %2</source>
        <translation>ravik-display: не удается прочитать %1: %2</translation>
    </message>
</context>
<context>
    <name>DevicesCommand</name>
    <message>
        <source>index</source>
        <translation>номер</translation>
    </message>
    <message>
        <source>serial</source>
        <translation>серийный</translation>
    </message>
    <message>
        <source>description</source>
        <translation>описание</translation>
    </message>
    <message>
        <source>port</source>
        <translation>порт</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(нет)</translation>
    </message>
    <message>
        <source>access</source>
        <translation>доступ</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>да</translation>
    </message>
    <message>
        <source>no</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>Device %1 has no serial number: choose it by its port, --device usb:%2.</source>
        <translation>У устройства %1 нет серийного номера: выберите его по порту, --device usb:%2.</translation>
    </message>
    <message>
        <source>Device %1 cannot be opened by this user (%2): install the udev rule (see the README), then unplug and replug it.</source>
        <translation>Этот пользователь не может открыть устройство %1 (%2): установите правило udev (см. README), затем отключите и снова подключите устройство.</translation>
    </message>
    <message>
        <source>The USB devices could not be listed (%1); check that this machine&apos;s USB works, or try --device sim.</source>
        <translation>Не удалось получить список устройств USB (%1); проверьте, что USB на этой машине работает, или попробуйте --device sim.</translation>
    </message>
    <message>
        <source>No FTDI device found: plug the display in, or try --device sim.</source>
        <translation>Устройства FTDI не найдены: подключите дисплей или попробуйте --device sim.</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the table to standard output; check what reads it</source>
        <translation>ravik-display: не удается записать таблицу в стандартный вывод; проверьте, что его читает</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the table to standard output: %1; check what reads it</source>
        <translation>ravik-display: не удается записать таблицу в стандартный вывод: %1; проверьте, что его читает</translation>
    </message>
</context>
<context>
    <name>FileWriter</name>
    <message>
        <source>; the old content of the file was overwritten in part</source>
        <translation>; прежнее содержимое файла частично перезаписано</translation>
    </message>
</context>
<context>
    <name>Ftd2xx</name>
    <message>
        <source>no device was chosen for this port</source>
        <translation>для этого порта не выбрано устройство</translation>
    </message>
</context>
<context>
    <name>HtmlReport</name>
    <message>
        <source>equal</source>
        <translation>совпадают</translation>
    </message>
    <message>
        <source>different</source>
        <translation>различаются</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>нет снимка</translation>
    </message>
    <message>
        <source>new</source>
        <translation>новый</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>ошибка</translation>
    </message>
    <message>
        <source>side by side</source>
        <translation>рядом</translation>
    </message>
    <message>
        <source>overlay</source>
        <translation>наложение</translation>
    </message>
    <message>
        <source>blink</source>
        <translation>мигание</translation>
    </message>
    <message>
        <source>difference</source>
        <translation>разница</translation>
    </message>
    <message>
        <source>difference: the actual picture dimmed, differing pixels in red</source>
        <translation>разница: снимок затемнен, отличающиеся пиксели выделены красным</translation>
    </message>
    <message>
        <source>reference</source>
        <translation>эталон</translation>
    </message>
    <message>
        <source>actual</source>
        <translation>снимок</translation>
    </message>
    <message>
        <source>Equal pairs</source>
        <translation>Совпадающие пары</translation>
    </message>
</context>
<context>
    <name>JsonReader</name>
    <message>
        <source>unterminated object</source>
        <translation>незавершённый объект</translation>
    </message>
    <message>
        <source>missing name separator</source>
        <translation>отсутствует разделитель имён</translation>
    </message>
    <message>
        <source>unterminated array</source>
        <translation>незавершённый массив</translation>
    </message>
    <message>
        <source>missing value separator</source>
        <translation>отсутствует разделитель значений</translation>
    </message>
    <message>
        <source>illegal value</source>
        <translation>недопустимое значение</translation>
    </message>
    <message>
        <source>invalid termination by number</source>
        <translation>некорректное завершение числом</translation>
    </message>
    <message>
        <source>illegal number</source>
        <translation>некорректное число</translation>
    </message>
    <message>
        <source>invalid escape sequence</source>
        <translation>некорректная escape-последовательность</translation>
    </message>
    <message>
        <source>invalid UTF8 string</source>
        <translation>некорректная последовательность UTF8</translation>
    </message>
    <message>
        <source>unterminated string</source>
        <translation>незавершённая строка</translation>
    </message>
    <message>
        <source>object is missing after a comma</source>
        <translation>отсутствует объект после запятой</translation>
    </message>
    <message>
        <source>too deeply nested document</source>
        <translation>документ имеет слишком глубокую вложенность</translation>
    </message>
    <message>
        <source>garbage at the end of the document</source>
        <translation>мусор в конце документа</translation>
    </message>
</context>
<context>
    <name>LinkFailure</name>
    <message>
        <source>stopped</source>
        <translation>остановлено</translation>
    </message>
</context>
<context>
    <name>LinkReason</name>
    <message>
        <source>check host and port in --device, and that ser2net is running there</source>
        <translation>проверьте узел и порт в --device и что там запущен ser2net</translation>
    </message>
    <message>
        <source>No device found</source>
        <translation>Устройство не найдено</translation>
    </message>
    <message>
        <source>plug the display in and check its cable, or try --device sim for the simulated display</source>
        <translation>подключите дисплей и проверьте кабель или запустите с --device sim для имитации дисплея</translation>
    </message>
    <message>
        <source>No permission to open the device</source>
        <translation>Нет прав на открытие устройства</translation>
    </message>
    <message>
        <source>install the udev rule (see the README), then plug the device in again</source>
        <translation>установите правило udev (см. README) и подключите устройство заново</translation>
    </message>
    <message>
        <source>The device is held by the kernel driver or another program</source>
        <translation>Устройство занято драйвером ядра или другой программой</translation>
    </message>
    <message>
        <source>close the other program (or detach the driver) and try again</source>
        <translation>закройте другую программу (или отключите драйвер) и повторите</translation>
    </message>
    <message>
        <source>The port cannot run at the baud rate the display needs</source>
        <translation>Порт не может работать на нужной дисплею скорости</translation>
    </message>
    <message>
        <source>a full-speed FTDI chip cannot do 8,000,000 baud; connect the display through a high-speed chip such as the FT232H</source>
        <translation>микросхема FTDI Full Speed не работает на 8 000 000 бод; подключите дисплей через микросхему High Speed, например FT232H</translation>
    </message>
    <message>
        <source>This is not a serial device</source>
        <translation>Это не последовательный порт</translation>
    </message>
    <message>
        <source>give --device a serial port such as /dev/ttyUSB0, or usb, or sim</source>
        <translation>укажите в --device последовательный порт, например /dev/ttyUSB0, либо usb или sim</translation>
    </message>
    <message>
        <source>The link broke in the middle</source>
        <translation>Связь прервалась посреди передачи</translation>
    </message>
    <message>
        <source>check the cable and that the device stays switched on, then run the command again</source>
        <translation>проверьте кабель и питание устройства и повторите команду</translation>
    </message>
    <message>
        <source>Nothing accepted the connection</source>
        <translation>Соединение не принято</translation>
    </message>
    <message>
        <source>The host name is not known</source>
        <translation>Имя узла неизвестно</translation>
    </message>
    <message>
        <source>The connection timed out</source>
        <translation>Время ожидания соединения истекло</translation>
    </message>
    <message>
        <source>The link failed</source>
        <translation>Сбой связи</translation>
    </message>
    <message>
        <source>check the device and its cable, then try again; --verbose shows each step</source>
        <translation>проверьте устройство и кабель и повторите; --verbose показывает каждый шаг</translation>
    </message>
    <message>
        <source>The link could not be opened</source>
        <translation>Не удалось открыть связь</translation>
    </message>
    <message>
        <source>check that the device is plugged in and switched on, then try again; --verbose shows each step</source>
        <translation>проверьте, что устройство подключено и включено, и повторите; --verbose показывает каждый шаг</translation>
    </message>
    <message>
        <source>The device did not answer as it should</source>
        <translation>Устройство ответило не так, как должно</translation>
    </message>
    <message>
        <source>switch it off and on again, then run the command again</source>
        <translation>выключите и снова включите его, затем повторите команду</translation>
    </message>
    <message>
        <source>The USB library could not be loaded</source>
        <translation>Не удалось загрузить библиотеку USB</translation>
    </message>
    <message>
        <source>install the package libftdi1-2, then run the command again</source>
        <translation>установите пакет libftdi1-2 и запустите команду снова</translation>
    </message>
</context>
<context>
    <name>LinkSteps</name>
    <message>
        <source>ok</source>
        <translation>успешно</translation>
    </message>
    <message>
        <source>failed (status %1)</source>
        <translation>сбой (код %1)</translation>
    </message>
    <message>
        <source>failed (status %1; %2)</source>
        <translation>сбой (код %1; %2)</translation>
    </message>
    <message>
        <source>link: %1: %2</source>
        <translation>связь: %1: %2</translation>
    </message>
    <message>
        <source>1 stop bit</source>
        <translation>1 стоповый бит</translation>
    </message>
    <message>
        <source>2 stop bits</source>
        <translation>2 стоповых бита</translation>
    </message>
    <message>
        <source>stop bits code %1</source>
        <translation>код стоповых битов %1</translation>
    </message>
    <message>
        <source>no parity</source>
        <translation>без чётности</translation>
    </message>
    <message>
        <source>odd parity</source>
        <translation>нечётность</translation>
    </message>
    <message>
        <source>even parity</source>
        <translation>чётность</translation>
    </message>
    <message>
        <source>mark parity</source>
        <translation>чётность mark</translation>
    </message>
    <message>
        <source>space parity</source>
        <translation>чётность space</translation>
    </message>
    <message>
        <source>parity code %1</source>
        <translation>код чётности %1</translation>
    </message>
    <message>
        <source>open</source>
        <translation>открытие</translation>
    </message>
    <message>
        <source>list devices</source>
        <translation>список устройств</translation>
    </message>
    <message>
        <source>%1 found</source>
        <translation>найдено: %1</translation>
    </message>
    <message>
        <source>open device 0</source>
        <translation>открытие устройства 0</translation>
    </message>
    <message>
        <source>reset</source>
        <translation>сброс</translation>
    </message>
    <message>
        <source>line settings 8 data bits, %1, %2</source>
        <translation>параметры линии: 8 бит данных, %1, %2</translation>
    </message>
    <message>
        <source>time-outs read %1 ms, write none</source>
        <translation>тайм-ауты: чтение %1 мс, запись без тайм-аута</translation>
    </message>
    <message>
        <source>baud rate %1</source>
        <translation>скорость %1 бод</translation>
    </message>
    <message>
        <source>close</source>
        <translation>закрытие</translation>
    </message>
    <message>
        <source>drain the transmit queue</source>
        <translation>очистка очереди передачи</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>пусто</translation>
    </message>
    <message>
        <source>drop received bytes</source>
        <translation>удаление принятых байтов</translation>
    </message>
    <message>
        <source>%1 dropped</source>
        <translation>удалено: %1</translation>
    </message>
</context>
<context>
    <name>Needle</name>
    <message>
        <source>%1 does not exist; check its name</source>
        <translation>%1 не существует; проверьте имя</translation>
    </message>
    <message>
        <source>%1 is not a file that can be read; check its name and permissions</source>
        <translation>%1 не является файлом, который можно прочитать; проверьте имя и права доступа</translation>
    </message>
    <message>
        <source>%1 is too large for a list of areas; check its name</source>
        <translation>%1 слишком велик для списка областей; проверьте имя</translation>
    </message>
    <message>
        <source>%1 is not valid JSON (%2 at byte %3); correct the file</source>
        <translation>%1 не является правильным JSON (%2 в байте %3); исправьте файл</translation>
    </message>
    <message>
        <source>%1 holds no &quot;area&quot; list; a region reference is an object such as {&quot;area&quot;: [{&quot;xpos&quot;: 0, &quot;ypos&quot;: 0, &quot;width&quot;: 640, &quot;height&quot;: 480, &quot;type&quot;: &quot;match&quot;}]}</source>
        <translation>в %1 нет списка &quot;area&quot;; образец областей — это объект вида {&quot;area&quot;: [{&quot;xpos&quot;: 0, &quot;ypos&quot;: 0, &quot;width&quot;: 640, &quot;height&quot;: 480, &quot;type&quot;: &quot;match&quot;}]}</translation>
    </message>
    <message>
        <source>%1: area %2 is not an object; correct the file</source>
        <translation>%1: область %2 не является объектом; исправьте файл</translation>
    </message>
    <message>
        <source>%1: area %2 has no &quot;%3&quot;; give it as a whole number of pixels</source>
        <translation>%1: у области %2 нет &quot;%3&quot;; укажите его целым числом пикселей</translation>
    </message>
    <message>
        <source>%1: area %2: &quot;%3&quot; is not a whole number; give it in pixels</source>
        <translation>%1: область %2: &quot;%3&quot; не целое число; укажите его в пикселях</translation>
    </message>
    <message>
        <source>%1: area %2: &quot;%3&quot; is negative; areas are measured from the top-left corner</source>
        <translation>%1: область %2: &quot;%3&quot; отрицательно; области отсчитываются от левого верхнего угла</translation>
    </message>
    <message>
        <source>%1: area %2: &quot;%3&quot; must be at least 1; correct the area&apos;s size</source>
        <translation>%1: область %2: &quot;%3&quot; должно быть не меньше 1; исправьте размер области</translation>
    </message>
    <message>
        <source>%1: area %2: the match level %3 is outside 0-100; give the share in per cent</source>
        <translation>%1: область %2: уровень совпадения %3 вне 0-100; укажите долю в процентах</translation>
    </message>
    <message>
        <source>%1: area %2: the margin %3 is not a whole number from 0 up; give it in pixels</source>
        <translation>%1: область %2: поле %3 не целое число от 0; укажите его в пикселях</translation>
    </message>
    <message>
        <source>%1: area %2: the type &quot;%3&quot; is none of match, exclude and ocr; correct the file</source>
        <translation>%1: область %2: тип &quot;%3&quot; не match, не exclude и не ocr; исправьте файл</translation>
    </message>
    <message>
        <source>%1: area %2 is an ocr area, and this program does not read text; make it a match or an exclude area, or remove it</source>
        <translation>%1: область %2 — область ocr, а эта программа не читает текст; сделайте её областью match или exclude либо удалите</translation>
    </message>
    <message>
        <source>%1: area %2 (x %3, y %4, %5 x %6) reaches outside the picture %7, which is %8 x %9; correct the area</source>
        <translation>%1: область %2 (x %3, y %4, %5 x %6) выходит за рисунок %7 размером %8 x %9; исправьте область</translation>
    </message>
    <message>
        <source>%1: area %2: the match level %3 is not a number; give the share in per cent, from 0 to 100, without quotes</source>
        <translation>%1: область %2: уровень совпадения %3 не число; укажите долю в процентах, от 0 до 100, без кавычек</translation>
    </message>
</context>
<context>
    <name>NetBackend</name>
    <message>
        <source>asked for %1 baud, the far end set %2</source>
        <translation>запрошено %1 бод, удаленная сторона установила %2</translation>
    </message>
</context>
<context>
    <name>OptionForms</name>
    <message>
        <source>compare, wait and snapshot --expect</source>
        <translation>командах compare, wait и snapshot --expect</translation>
    </message>
    <message>
        <source>compare REFDIR ACTDIR</source>
        <translation>команде compare REFDIR ACTDIR</translation>
    </message>
    <message>
        <source>the window, snapshot, logo, wait, find and serve</source>
        <translation>окне и командах snapshot, logo, wait, find и serve</translation>
    </message>
    <message>
        <source>the window</source>
        <translation>окне</translation>
    </message>
    <message>
        <source>snapshot</source>
        <translation>команде snapshot</translation>
    </message>
    <message>
        <source>snapshot --repeat and wait</source>
        <translation>командах snapshot --repeat и wait</translation>
    </message>
    <message>
        <source>snapshot and logo --dry-run</source>
        <translation>командах snapshot и logo --dry-run</translation>
    </message>
    <message>
        <source>compare, wait, find and snapshot --expect</source>
        <translation>командах compare, wait, find и snapshot --expect</translation>
    </message>
    <message>
        <source>wait</source>
        <translation>команде wait</translation>
    </message>
    <message>
        <source>find</source>
        <translation>команде find</translation>
    </message>
    <message>
        <source>snapshot, logo, compare, wait, find and devices</source>
        <translation>командах snapshot, logo, compare, wait, find и devices</translation>
    </message>
    <message>
        <source>serve</source>
        <translation>команде serve</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>команде logo</translation>
    </message>
</context>
<context>
    <name>PermissionAdvice</name>
    <message>
        <source>%1 is %2:%3, mode %4</source>
        <translation>%1 принадлежит %2:%3, права %4</translation>
    </message>
    <message>
        <source>you (%1) are in %2</source>
        <translation>вы (%1) входите в группу %2</translation>
    </message>
    <message>
        <source>you (%1) are in %2, but this session started before you were added</source>
        <translation>вы (%1) входите в группу %2, но этот сеанс начат раньше, чем вас добавили</translation>
    </message>
    <message>
        <source>you (%1) are not in %2</source>
        <translation>вы (%1) не входите в группу %2</translation>
    </message>
    <message>
        <source>a seat rule gives it to whoever is logged in at this machine, which this session is not</source>
        <translation>правило рабочего места дает доступ тому, кто вошел в систему за этой машиной, а это не ваш сеанс</translation>
    </message>
    <message>
        <source>no seat rule gives it to you</source>
        <translation>правило рабочего места доступа вам не дает</translation>
    </message>
    <message>
        <source>it is a pseudo-terminal, which no udev or seat rule covers</source>
        <translation>это псевдотерминал, на него не действуют правила udev и рабочего места</translation>
    </message>
    <message>
        <source>log out and in again (or run newgrp %1) so the group counts</source>
        <translation>выйдите из системы и войдите снова (или выполните newgrp %1), чтобы группа действовала</translation>
    </message>
    <message>
        <source>add yourself to %1 (sudo usermod -aG %1 %2), then log in again</source>
        <translation>добавьте себя в группу %1 (sudo usermod -aG %1 %2) и войдите в систему снова</translation>
    </message>
    <message>
        <source>install the udev rule (see the README), then plug the device in again</source>
        <translation>установите правило udev (см. README) и подключите устройство заново</translation>
    </message>
    <message>
        <source>run the command as %1, or have %1 give you access to %2</source>
        <translation>запустите команду от имени %1 или попросите %1 дать вам доступ к %2</translation>
    </message>
    <message>
        <source>give yourself read and write access (chmod u+rw %1)</source>
        <translation>дайте себе права на чтение и запись (chmod u+rw %1)</translation>
    </message>
    <message>
        <source>its mode lets you in, so something else refuses (a security module, a container); check those</source>
        <translation>права пускают вас, значит, отказывает что-то другое (модуль безопасности, контейнер); проверьте их</translation>
    </message>
</context>
<context>
    <name>PictureComparison</name>
    <message>
        <source>the sizes differ: the reference is %1 x %2, the picture %3 x %4</source>
        <translation>размеры различаются: эталон %1 x %2, рисунок %3 x %4</translation>
    </message>
    <message>
        <source>the pictures are equal</source>
        <translation>рисунки совпадают</translation>
    </message>
    <message>
        <source>1 pixel differs</source>
        <translation>отличается 1 пиксель</translation>
    </message>
    <message>
        <source>%1 pixels differ</source>
        <translation>отличающихся пикселей: %1</translation>
    </message>
    <message>
        <source> (%1 allowed)</source>
        <translation> (допустимо %1)</translation>
    </message>
    <message>
        <source>, in x %1-%2, y %3-%4; first at x %5, y %6: expected %7, actual %8</source>
        <translation>, в x %1-%2, y %3-%4; первый в x %5, y %6: ожидался %7, получен %8</translation>
    </message>
</context>
<context>
    <name>PictureTexts</name>
    <message>
        <source>Bitmap (*.bmp)</source>
        <translation>Рисунок BMP (*.bmp)</translation>
    </message>
    <message>
        <source>PNG (*.png)</source>
        <translation>Рисунок PNG (*.png)</translation>
    </message>
    <message>
        <source>Unknown picture file extension (.%1)</source>
        <translation>Неизвестное расширение файла рисунка (.%1)</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Не удается открыть файл %1</translation>
    </message>
    <message>
        <source>Bitmap image is not valid</source>
        <translation>Рисунок BMP поврежден</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Не удается создать файл %1</translation>
    </message>
    <message>
        <source>; choose another name or folder</source>
        <translation>; выберите другое имя или папку</translation>
    </message>
    <message>
        <source>%1 is not a picture this program reads; convert it to PNG or BMP</source>
        <translation>%1 не является рисунком, который читает эта программа; преобразуйте его в PNG или BMP</translation>
    </message>
    <message>
        <source>cannot read %1: %2; check its name and permissions</source>
        <translation>не удается прочитать %1: %2; проверьте имя файла и права доступа</translation>
    </message>
    <message>
        <source>%1 is empty; choose a picture file</source>
        <translation>файл %1 пуст; выберите файл рисунка</translation>
    </message>
    <message>
        <source>%1 is damaged or cut short, so only part of it would be sent; use a complete picture file</source>
        <translation>файл %1 поврежден или обрезан, и была бы отправлена только его часть; возьмите целый файл рисунка</translation>
    </message>
    <message>
        <source>picture too large (%1 × %2)</source>
        <translation>рисунок слишком велик (%1 × %2)</translation>
    </message>
    <message>
        <source>picture file too large</source>
        <translation>файл рисунка слишком велик</translation>
    </message>
    <message>
        <source>; scale it down first</source>
        <translation>; сначала уменьшите его</translation>
    </message>
    <message>
        <source>; try --fit, or scale it down first</source>
        <translation>; попробуйте --fit или сначала уменьшите его</translation>
    </message>
    <message>
        <source>%1 is longer than one frame of 614,400 bytes, so it is not a .rgb555 frame; check what wrote it</source>
        <translation>%1 длиннее одного кадра в 614 400 байт, значит, это не кадр .rgb555; проверьте, чем он записан</translation>
    </message>
</context>
<context>
    <name>PngFile</name>
    <message>
        <source>cannot encode PNG: %1</source>
        <translation>не удается закодировать PNG: %1</translation>
    </message>
    <message>
        <source>cannot encode PNG: out of memory</source>
        <translation>не удается закодировать PNG: не хватает памяти</translation>
    </message>
    <message>
        <source>the picture has no pixels</source>
        <translation>в рисунке нет ни одного пикселя</translation>
    </message>
</context>
<context>
    <name>ProgramMain</name>
    <message>
        <source>install ravik-display again</source>
        <translation>установите ravik-display заново</translation>
    </message>
</context>
<context>
    <name>RepeatCapture</name>
    <message>
        <source>ravik-display: no free name for the capture beside %1: %2; choose a shorter FILE or another folder</source>
        <translation>ravik-display: нет свободного имени для снимка рядом с %1: %2; выберите FILE короче или другую папку</translation>
    </message>
</context>
<context>
    <name>ScreenCheck</name>
    <message>
        <source>matched %1</source>
        <translation>совпадает с %1</translation>
    </message>
    <message>
        <source>timeout: no reference appeared within %1 s; the closest, %2: %3</source>
        <translation>время истекло: ни один образец не появился за %1 с; ближайший, %2: %3</translation>
    </message>
    <message>
        <source>ravik-display: no whole frame came within %1 s, so no reference could be compared</source>
        <translation>ravik-display: за %1 с не пришло ни одного целого кадра, и сравнить образцы не удалось</translation>
    </message>
    <message>
        <source>ravik-display: the transfer failed; trying again with a fresh link while the time lasts</source>
        <translation>ravik-display: передача не удалась; пробую снова через новую связь, пока есть время</translation>
    </message>
    <message>
        <source>Stopped by %1: the link is closed and the wait ended; run the command again to wait for the screen.</source>
        <translation>Остановлено по %1: связь закрыта, ожидание окончено; повторите команду, чтобы дождаться экрана.</translation>
    </message>
    <message>
        <source>found at %1,%2</source>
        <translation>найден в %1,%2</translation>
    </message>
    <message>
        <source>not found: %1 (%2 x %3) is nowhere on the screen within tolerance %4</source>
        <translation>не найден: %1 (%2 x %3) нигде на экране с допуском %4</translation>
    </message>
    <message>
        <source>ravik-display: the template %1 is %2 x %3, larger than the screen, %4 x %5; use a smaller template</source>
        <translation>ravik-display: шаблон %1 размером %2 x %3 больше экрана %4 x %5; возьмите шаблон поменьше</translation>
    </message>
    <message>
        <source>ravik-display: the region %1 reaches outside the screen, %2 x %3; give X,Y,W,H inside it</source>
        <translation>ravik-display: область %1 выходит за экран %2 x %3; укажите X,Y,W,H внутри него</translation>
    </message>
    <message>
        <source>ravik-display: the region %1 is smaller than the template %2; give a larger region</source>
        <translation>ravik-display: область %1 меньше шаблона %2; укажите область побольше</translation>
    </message>
    <message>
        <source>Stopped by %1: the link is closed and nothing was searched; run the command again to find the template.</source>
        <translation>Остановлено по %1: связь закрыта, поиск не проводился; повторите команду, чтобы найти шаблон.</translation>
    </message>
    <message>
        <source>different %1: %2</source>
        <translation>отличается %1: %2</translation>
    </message>
    <message>
        <source>missing %1: the reference has no actual picture</source>
        <translation>нет %1: у образца нет снятого рисунка</translation>
    </message>
    <message>
        <source>new %1: an actual picture with no reference</source>
        <translation>новый %1: снятый рисунок без образца</translation>
    </message>
    <message>
        <source>failed %1: %2</source>
        <translation>ошибка %1: %2</translation>
    </message>
    <message>
        <source>updated %1: %2 -&gt; %3</source>
        <translation>обновлён %1: %2 -&gt; %3</translation>
    </message>
    <message>
        <source>added %1: %2</source>
        <translation>добавлен %1: %2</translation>
    </message>
    <message>
        <source>%1 pairs: %2 equal, %3 different, %4 missing, %5 new, %6 could not be compared</source>
        <translation>пар: %1; совпадают %2, отличаются %3, нет %4, новых %5, не удалось сравнить %6</translation>
    </message>
    <message>
        <source>the report is in %1</source>
        <translation>отчёт в %1</translation>
    </message>
    <message>
        <source>%1 against %2</source>
        <translation>%1 против %2</translation>
    </message>
</context>
<context>
    <name>ScreenMatch</name>
    <message>
        <source>every area matches (%1 of %1)</source>
        <translation>все области совпадают (%1 из %1)</translation>
    </message>
    <message>
        <source>areas matching: %1 of %2; area %3 (x %4, y %5, %6 x %7) is %8 % equal, %9 % needed</source>
        <translation>совпадает областей: %1 из %2; область %3 (x %4, y %5, %6 x %7) совпадает на %8 %, нужно %9 %</translation>
    </message>
    <message>
        <source>, its content fits best at x %1, y %2</source>
        <translation>, её содержимое лучше всего подходит в x %1, y %2</translation>
    </message>
</context>
<context>
    <name>Service</name>
    <message>
        <source>serving %1 at %2 (stop with Ctrl+C or SIGTERM)</source>
        <translation>%1 доступно по адресу %2 (остановка: Ctrl+C или SIGTERM)</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>остановлено</translation>
    </message>
    <message>
        <source>the listening socket failed; start the service again</source>
        <translation>сокет для приёма соединений отказал; запустите службу заново</translation>
    </message>
    <message>
        <source>cannot read the token from %1: %2; check its name and permissions</source>
        <translation>не удается прочитать токен из %1: %2; проверьте имя файла и права доступа</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>такого файла нет</translation>
    </message>
    <message>
        <source>it is not a readable regular file</source>
        <translation>это не обычный файл, доступный для чтения</translation>
    </message>
    <message>
        <source>it holds no token</source>
        <translation>в нём нет токена</translation>
    </message>
    <message>
        <source>cannot listen on %1: %2; choose another --listen address or port</source>
        <translation>не удается принимать соединения на %1: %2; выберите другой адрес или порт в --listen</translation>
    </message>
    <message>
        <source>--listen needs HOST:PORT, such as 127.0.0.1:8080 or [::1]:8080</source>
        <translation>--listen требует УЗЕЛ:ПОРТ, например 127.0.0.1:8080 или [::1]:8080</translation>
    </message>
    <message>
        <source>--listen %1 is not a loopback address; a token is needed: give --token-file FILE (an address other than loopback is reachable from other machines)</source>
        <translation>--listen %1 — не петлевой адрес; нужен токен: укажите --token-file FILE (адрес, отличный от петлевого, доступен с других машин)</translation>
    </message>
    <message>
        <source>a bearer token is needed: send &apos;Authorization: Bearer TOKEN&apos; (or ?token=TOKEN) with the token in --token-file</source>
        <translation>нужен токен: отправьте &apos;Authorization: Bearer TOKEN&apos; (или ?token=TOKEN) с токеном из --token-file</translation>
    </message>
    <message>
        <source>too many clients are connected; try again when one has left</source>
        <translation>подключено слишком много клиентов; повторите, когда кто-нибудь отключится</translation>
    </message>
    <message>
        <source>no such path; try /, /snapshot.png, /stream.mjpg, /events or /state</source>
        <translation>такого пути нет; попробуйте /, /snapshot.png, /stream.mjpg, /events или /state</translation>
    </message>
    <message>
        <source>the request is malformed</source>
        <translation>запрос составлен неверно</translation>
    </message>
    <message>
        <source>the request&apos;s body is larger than 16 MiB</source>
        <translation>тело запроса больше 16 МиБ</translation>
    </message>
    <message>
        <source>the service is stopping</source>
        <translation>служба останавливается</translation>
    </message>
    <message>
        <source>no frame arrived in time; check the device, then try again</source>
        <translation>кадр не пришёл вовремя; проверьте устройство и повторите</translation>
    </message>
    <message>
        <source>programming the start-up picture is off; start the service with --allow-logo</source>
        <translation>запись заставки выключена; запустите службу с --allow-logo</translation>
    </message>
    <message>
        <source>the request could not be answered</source>
        <translation>на запрос не удалось ответить</translation>
    </message>
    <message>
        <source>the request&apos;s body is not a picture this program reads; send a PNG or BMP file</source>
        <translation>тело запроса — не рисунок, который читает эта программа; отправьте файл PNG или BMP</translation>
    </message>
    <message>
        <source>the picture is larger than 640 x 480; add ?fit to scale it down</source>
        <translation>рисунок больше 640 x 480; добавьте ?fit, чтобы уменьшить его</translation>
    </message>
    <message>
        <source>the service is stopping; the start-up picture was not programmed</source>
        <translation>служба останавливается; заставка не записана</translation>
    </message>
</context>
<context>
    <name>ServicePage</name>
    <message>
        <source>Ravik Display: the live screen</source>
        <translation>Ravik Display: экран устройства</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Устройство</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>Кадр</translation>
    </message>
    <message>
        <source>Download PNG</source>
        <translation>Скачать PNG</translation>
    </message>
    <message>
        <source>The device&apos;s screen</source>
        <translation>Экран устройства</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>подключено</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>не подключено</translation>
    </message>
    <message>
        <source>reconnecting</source>
        <translation>переподключение</translation>
    </message>
    <message>
        <source>The service does not answer; the page keeps trying.</source>
        <translation>Служба не отвечает; страница пробует снова.</translation>
    </message>
</context>
<context>
    <name>SimBackend</name>
    <message>
        <source>the simulated display is switched off</source>
        <translation>имитация дисплея выключена</translation>
    </message>
</context>
<context>
    <name>SnapshotCommand</name>
    <message>
        <source>ravik-display: the screen did not settle: each of %1 frames differed from the one before; the last one is in %2; try a larger --stable count</source>
        <translation>ravik-display: изображение на экране не установилось: каждый из %1 кадров отличался от предыдущего; последний записан в %2; попробуйте большее значение --stable</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the name of %1 to standard output; check what reads it</source>
        <translation>ravik-display: не удается записать имя %1 в стандартный вывод; проверьте, что его читает</translation>
    </message>
    <message>
        <source>ravik-display: cannot write the name of %1 to standard output: %2; check what reads it</source>
        <translation>ravik-display: не удается записать имя %1 в стандартный вывод: %2; проверьте, что его читает</translation>
    </message>
</context>
<context>
    <name>SnapshotOutput</name>
    <message>
        <source>no picture format is known for that extension; use .bmp, .png, .rgb555, .jpg, .ppm or no extension</source>
        <translation>для этого расширения формат рисунка неизвестен; используйте .bmp, .png, .rgb555, .jpg, .ppm или имя без расширения</translation>
    </message>
    <message>
        <source>the name %1 says %2 but --format says %3; drop one of them</source>
        <translation>имя %1 называет формат %2, а --format — %3; уберите одно из двух</translation>
    </message>
    <message>
        <source>a .rgb555 file holds exactly one 640 x 480 frame</source>
        <translation>файл .rgb555 содержит ровно один кадр 640 x 480</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Снимок</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Заставка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить сейчас</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Живой просмотр</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закрыть без сохранения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не закрывать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Живой просмотр: кадр %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранено в %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не сохранено: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 уже существует.
Заменить его?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Transfers</name>
    <message>
        <source>ReceiveImage: Нет первого ответа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReceiveImage: Неверный первый ответ: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReceiveImage: Ошибка приема данных в группе строк: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReceiveImage: Ошибка контрольной суммы в группе строк: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReceiveImage: Нет второго ответа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReceiveImage: Неверный второй ответ: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SaveLogo: Нет первого ответа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SaveLogo: Неверный первый ответ: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SaveLogo: Ошибка приема байта подтверждения пакета №: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SaveLogo: Неверный байт подтверждения пакета: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SaveLogo: Нет второго ответа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SaveLogo: Неверный второй ответ: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TtyBackend</name>
    <message>
        <source>another program has it open and locked</source>
        <translation>его открыла и заблокировала другая программа</translation>
    </message>
    <message>
        <source>not a device but a file or folder</source>
        <translation>это не устройство, а файл или папка</translation>
    </message>
    <message>
        <source>the line hung up</source>
        <translation>линия оборвалась</translation>
    </message>
    <message>
        <source>another program holds it for itself</source>
        <translation>его монопольно заняла другая программа</translation>
    </message>
    <message>
        <source>%1: asked for %2 baud, the driver set %3</source>
        <translation>%1: запрошено %2 бод, драйвер установил %3</translation>
    </message>
</context>
<context>
    <name>Uart</name>
    <message>
        <source>InitConnect: Не удается создать порт!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>InitConnect: Не удается очистить очередь передачи!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>InitConnect: Не удается очистить очередь приема!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the bytes sent to the device do not leave</source>
        <translation>байты, отправленные устройству, не уходят</translation>
    </message>
    <message>
        <source>the device keeps sending and never stops</source>
        <translation>устройство всё шлёт и не останавливается</translation>
    </message>
</context>
<context>
    <name>UsbBackend</name>
    <message>
        <source>libftdi could not start libusb</source>
        <translation>libftdi не удалось запустить libusb</translation>
    </message>
    <message>
        <source>no FTDI device matches</source>
        <translation>ни одно устройство FTDI не подходит</translation>
    </message>
    <message>
        <source>libusb could not allocate a transfer</source>
        <translation>libusb не удалось выделить передачу</translation>
    </message>
    <message>
        <source>usb bulk read failed: %1</source>
        <translation>не удалось чтение по USB (bulk): %1</translation>
    </message>
    <message>
        <source>the chip&apos;s receive buffer overflowed: bytes from the device were lost</source>
        <translation>приемный буфер микросхемы переполнился: байты от устройства потеряны</translation>
    </message>
    <message>
        <source>libusb could not be started</source>
        <translation>не удалось запустить libusb</translation>
    </message>
</context>
<context>
    <name>WindowPermission</name>
    <message>
        <source>%1 принадлежит %2:%3, права %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>вы (%1) входите в группу %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>вы (%1) входите в группу %2, но этот сеанс начат раньше, чем вас добавили</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>вы (%1) не входите в группу %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>правило рабочего места дает доступ тому, кто вошел в систему за этой машиной, а это не ваш сеанс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>правило рабочего места доступа вам не дает</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>это псевдотерминал, на него не действуют правила udev и рабочего места</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>выйдите из системы и войдите снова (или выполните newgrp %1), чтобы группа действовала</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>добавьте себя в группу %1 (sudo usermod -aG %1 %2) и войдите в систему снова</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>установите правило udev (см. README) и подключите устройство заново</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>запустите программу от имени %1 или попросите %1 дать вам доступ к %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>дайте себе права на чтение и запись (chmod u+rw %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>права пускают вас, значит, отказывает что-то другое (модуль безопасности, контейнер); проверьте их</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WindowReason</name>
    <message>
        <source>проверьте узел и порт устройства и что там запущен ser2net</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Устройство не найдено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>подключите дисплей, проверьте кабель и нажмите «Снимок» снова</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нет прав на открытие устройства</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>установите правило udev (см. README) и подключите устройство заново</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Устройство занято драйвером ядра или другой программой</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>закройте другую программу и нажмите «Снимок» снова</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порт не может работать на нужной дисплею скорости</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>микросхема FTDI Full Speed не работает на 8 000 000 бод; подключите дисплей через микросхему High Speed, например FT232H</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Это не последовательный порт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>запустите программу с последовательным портом, например /dev/ttyUSB0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Связь прервалась посреди передачи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>проверьте кабель и питание устройства и нажмите «Снимок» снова</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Соединение не принято</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Имя узла неизвестно</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Время ожидания соединения истекло</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сбой связи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>проверьте устройство и кабель и нажмите «Снимок» снова</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось открыть связь</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>проверьте, что устройство подключено и включено, и нажмите «Снимок» снова</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Устройство ответило не так, как должно</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>выключите и снова включите его, затем нажмите «Снимок» снова</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось загрузить библиотеку USB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>установите пакет libftdi1-2 и нажмите «Снимок» снова</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WindowStop</name>
    <message>
        <source>Stopped by %1: the window is closed and the link with it; start ravik-display again to go on.</source>
        <translation>Остановлено по %1: окно закрыто, связь тоже; запустите ravik-display снова, чтобы продолжить.</translation>
    </message>
    <message>
        <source>Stopped by %1: the window is closed and the start-up picture was not programmed; start ravik-display again to program it.</source>
        <translation>Остановлено по %1: окно закрыто, заставка не записана; запустите ravik-display снова, чтобы записать её.</translation>
    </message>
</context>
<context>
    <name>ravik-display-sim</name>
    <message>
        <source>it is a folder</source>
        <translation>это папка</translation>
    </message>
    <message>
        <source>it is longer than one frame</source>
        <translation>он длиннее одного кадра</translation>
    </message>
    <message>
        <source>it is larger than 16 MiB</source>
        <translation>он больше 16 МиБ</translation>
    </message>
    <message>
        <source>it is not a frame of 614,400 bytes</source>
        <translation>это не кадр из 614 400 байт</translation>
    </message>
    <message>
        <source>it is not a 24- or 32-bit bitmap</source>
        <translation>это не 24- или 32-битный рисунок BMP</translation>
    </message>
    <message>
        <source>something other than a link is there</source>
        <translation>там уже есть что-то, кроме ссылки</translation>
    </message>
    <message>
        <source>ravik-display-sim: cannot write %1: %2</source>
        <translation>ravik-display-sim: не удается записать %1: %2</translation>
    </message>
    <message>
        <source>the device cannot be opened (its path refuses every open)</source>
        <translation>устройство не открывается (его путь отказывает в каждом открытии)</translation>
    </message>
    <message>
        <source>the device never answers</source>
        <translation>устройство никогда не отвечает</translation>
    </message>
    <message>
        <source>this byte instead of &apos;4&apos; after a request</source>
        <translation>этот байт вместо &apos;4&apos; после запроса</translation>
    </message>
    <message>
        <source>this byte instead of the closing &apos;4&apos;</source>
        <translation>этот байт вместо завершающего &apos;4&apos;</translation>
    </message>
    <message>
        <source>this group&apos;s sum is off by one</source>
        <translation>сумма этой группы на единицу неверна</translation>
    </message>
    <message>
        <source>this group lacks its last bytes (see short-missing)</source>
        <translation>у этой группы нет последних байтов (см. short-missing)</translation>
    </message>
    <message>
        <source>bytes short-group leaves out (default 2)</source>
        <translation>сколько байтов пропускает short-group (по умолчанию 2)</translation>
    </message>
    <message>
        <source>this group stalls for --pause-ms (see pause-after)</source>
        <translation>эта группа замирает на --pause-ms (см. pause-after)</translation>
    </message>
    <message>
        <source>bytes of pause-group sent before the stall (default 4000)</source>
        <translation>байтов pause-group до остановки (по умолчанию 4000)</translation>
    </message>
    <message>
        <source>fall silent once this group is sent or received</source>
        <translation>замолчать, как только эта группа отправлена или принята</translation>
    </message>
    <message>
        <source>fall silent instead of asking for this upload packet</source>
        <translation>замолчать вместо запроса этого пакета загрузки</translation>
    </message>
    <message>
        <source>ask for this packet with wrong-go-ahead-byte</source>
        <translation>запросить этот пакет байтом wrong-go-ahead-byte</translation>
    </message>
    <message>
        <source>the byte sent instead of &apos;G&apos; (default 0)</source>
        <translation>байт, отправляемый вместо &apos;G&apos; (по умолчанию 0)</translation>
    </message>
    <message>
        <source>bytes waiting for the host when it opens the line</source>
        <translation>байты, которые ждут хост, когда он открывает линию</translation>
    </message>
    <message>
        <source>--fault %1 takes no value</source>
        <translation>--fault %1 не принимает значения</translation>
    </message>
    <message>
        <source>--fault %1=%2 needs a number from %3 to %4</source>
        <translation>--fault %1=%2 требует числа от %3 до %4</translation>
    </message>
    <message>
        <source>--fault %1 cannot happen here: closing a pseudo-terminal always succeeds</source>
        <translation>--fault %1 здесь невозможен: закрытие псевдотерминала всегда удается</translation>
    </message>
    <message>
        <source>unknown fault &apos;%1&apos;</source>
        <translation>неизвестная неисправность &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1 needs a number of at least %2</source>
        <translation>%1 требует числа не меньше %2</translation>
    </message>
    <message>
        <source>cannot write %1 %2 (%3); give a file in a folder you can write</source>
        <translation>не удается записать %1 %2 (%3); укажите файл в папке, куда можно писать</translation>
    </message>
    <message>
        <source>Usage: ravik-display-sim [OPTION]...
Serves the simulated Ravik display on a pseudo-terminal. The first line on standard
output is the terminal&apos;s path; open it like a serial port, e.g.
  ravik-display snapshot --device /dev/pts/N shot.bmp
The device answers its protocol only at 8,000,000 baud and the 3-byte command only
at 2,400 baud; bytes at any other rate are logged as noise.
</source>
        <translation>Использование: ravik-display-sim [ПАРАМЕТР]...
Имитирует дисплей Ravik на псевдотерминале. Первая строка стандартного вывода —
путь к терминалу; открывайте его как последовательный порт, например
  ravik-display snapshot --device /dev/pts/N shot.bmp
Устройство отвечает по своему протоколу только на 8 000 000 бод, а на 3-байтовую
команду — только на 2400 бод; байты на любой другой скорости записываются в журнал
как шум.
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
        <translation>  --screen FILE     что показывает экран: 24- или 32-битный BMP (другого размера —
                    его левый верхний угол, остальное белое) или кадр .rgb555 (слова
                    устройства как есть); по умолчанию испытательная таблица
  --changing N      экран, который ещё меняется: после каждого из первых N
                    отправленных кадров в нём инвертируется квадрат 64 x 64 (каждый
                    раз другой), так что кадр N + 1 и все следующие одинаковы
  --logo-out FILE   записывать каждую принятую заставку как BMP 640 x 480
  --pace            держать на линии 10 бит на байт при действующей скорости
  --pause-ms MS     сколько длится остановка pause-group (по умолчанию 500, дольше
                    тайм-аута снимка хоста в 300 мс)
  --fault KIND[=N]  заставить устройство сбоить (можно повторять); KIND — одно из:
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
        <translation>                    GROUP считается от 0, PACKET от 1; BYTE — 0-255 (можно 0x..)
  --faulty-links N  неисправности действуют в первых N связях, которые открывает
                    хост; со следующей устройство работает исправно (по умолчанию
                    действуют всегда)
  --link PATH       также сделать PATH символической ссылкой на псевдотерминал —
                    имя, которое не меняется от запуска к запуску (старая ссылка там
                    заменяется, что-либо другое — нет); удаляется при выходе
  --log FILE        счётчики и последние байты в каждую сторону (не меньше
                    последнего полного обмена) в виде JSON, перезаписывается после
                    каждого обмена и при выходе; остаётся в несколько мегабайт, как
                    бы долго ни шла работа
  --exit-after N    обслужить N обменов (снимки, загрузки, команды на 2400 бод),
                    после них не отвечать ни на один запрос и завершиться
  --help            этот текст
  --version         версия программы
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
        <translation>Устройство начинает протокол заново всякий раз, когда клиент открывает линию.
Псевдотерминал не сообщает об открытии, поэтому открытие замечается, когда клиент
занимает линию через TIOCEXCL (имитатор затем снимает это занятие, чтобы следующий
клиент мог открыть её, когда этот закроет). Параметры линии — не признак открытия:
клиент, закрывая линию, возвращает и те, что застал; клиент, который линию не
занимает, обслуживается всё равно, как на одной долгой связи. Байты неисправности
pending отправляются, когда открытие замечено; на псевдотерминале они могут прийти
до сброса у клиента (который их отбросит) или после очистки (до первого ответа).
Сигналы INT, TERM и HUP завершают имитатор, записав журнал.
</translation>
    </message>
    <message>
        <source>Exit status: 0 when ended by a signal or --exit-after, 1 the pseudo-terminal failed,
3 the --screen file is not a readable bitmap, 64 a usage error (also a --log or
--logo-out file that cannot be written).
</source>
        <translation>Коды возврата: 0 — завершён сигналом или по --exit-after, 1 — сбой псевдотерминала,
3 — файл --screen не читается как рисунок, 64 — ошибка в командной строке (в том
числе файл --log или --logo-out, который нельзя записать).
</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 требует значения</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>неизвестный параметр &apos;%1&apos;</translation>
    </message>
    <message>
        <source>ravik-display-sim: cannot lock %1</source>
        <translation>ravik-display-sim: не удается заблокировать %1</translation>
    </message>
    <message>
        <source>ravik-display-sim: %1; try &apos;ravik-display-sim --help&apos;</source>
        <translation>ravik-display-sim: %1; справка: &apos;ravik-display-sim --help&apos;</translation>
    </message>
    <message>
        <source>ravik-display-sim: %1: %2; give a 24- or 32-bit bitmap or a .rgb555 frame of 614,400 bytes</source>
        <translation>ravik-display-sim: %1: %2; укажите 24- или 32-битный рисунок BMP или кадр .rgb555 из 614 400 байт</translation>
    </message>
    <message>
        <source>ravik-display-sim: cannot make --link %1 (%2); give a new name in a folder you can write</source>
        <translation>ravik-display-sim: не удается создать --link %1 (%2); укажите новое имя в папке, куда можно писать</translation>
    </message>
</context>
</TS>
