<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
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
</context>
<context>
    <name>FileWriter</name>
    <message>
        <source>; the old content of the file was overwritten in part</source>
        <translation>; прежнее содержимое файла частично перезаписано</translation>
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
        <source>give a 24- or 32-bit bitmap or a .rgb555 frame of 614,400 bytes</source>
        <translation>укажите 24- или 32-битный рисунок BMP или кадр .rgb555 из 614 400 байт</translation>
    </message>
    <message>
        <source>something other than a link is there</source>
        <translation>там уже есть что-то, кроме ссылки</translation>
    </message>
    <message>
        <source>give a new name in a folder you can write</source>
        <translation>укажите новое имя в папке, куда можно писать</translation>
    </message>
</context>
</TS>
