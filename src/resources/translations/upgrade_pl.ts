<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>DownloadStopQuestion</name>
    <message>
        <source>Upgrade in progress</source>
        <translation>Aktualizacja w toku</translation>
    </message>
    <message>
        <source>The firmware upgrade is still running.

Stopping now leaves the product without working firmware until it is upgraded again.</source>
        <translation>Aktualizacja oprogramowania sprzętowego wciąż trwa.

Jeśli przerwiesz ją teraz, produkt pozostanie bez działającego oprogramowania, dopóki nie zostanie ponownie zaktualizowany.</translation>
    </message>
    <message>
        <source>Keep upgrading</source>
        <translation>Kontynuuj aktualizację</translation>
    </message>
    <message>
        <source>Stop now</source>
        <translation>Przerwij teraz</translation>
    </message>
</context>
<context>
    <name>Layout</name>
    <message>
        <source>Firmware upgrade</source>
        <translation>Aktualizacja oprogramowania</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>Wersja:</translation>
    </message>
    <message>
        <source>Follow the steps below
to upgrade your product.</source>
        <translation>Wykonaj poniższe kroki,
aby zaktualizować produkt.</translation>
    </message>
    <message>
        <source>1. Turn off the device.</source>
        <translation>1. Wyłącz urządzenie.</translation>
    </message>
    <message>
        <source>2. Remove the battery.</source>
        <translation>2. Wyjmij baterię.</translation>
    </message>
    <message>
        <source>3. Connect USB cable.</source>
        <translation>3. Podłącz kabel USB.</translation>
    </message>
    <message>
        <source>Click here to start upgrade.</source>
        <translation>Rozpocznij aktualizację</translation>
    </message>
    <message>
        <source>Note: If there is no connection, press and hold left knob while
connecting cable.</source>
        <translation>Uwaga: jeśli nie ma połączenia, przytrzymaj wciśnięte lewe pokrętło podczas
podłączania kabla.</translation>
    </message>
    <message>
        <source>Connected to %1.</source>
        <translation>Połączono z %1.</translation>
    </message>
    <message>
        <source>Connected to %1 with firmware version %2</source>
        <translation>Połączono z %1, wersja oprogramowania %2</translation>
    </message>
    <message>
        <source>Connected to %1 with unknown firmware version.</source>
        <translation>Połączono z %1, nieznana wersja oprogramowania.</translation>
    </message>
    <message>
        <source>A device in upgrade mode is connected, but this computer does not let the tool open it.</source>
        <translation>Podłączono urządzenie w trybie aktualizacji, ale ten komputer nie pozwala programowi go otworzyć.</translation>
    </message>
    <message>
        <source>Check the udev rule (man kelvora-upgrade-tool), then plug the product in again.</source>
        <translation>Sprawdź regułę udev (man kelvora-upgrade-tool), a potem podłącz produkt ponownie.</translation>
    </message>
    <message>
        <source>Install the WinUSB driver for &quot;STM32 BOOTLOADER&quot; (0483:DF11), e.g. with Zadig, and replug.</source>
        <translation>Zainstaluj sterownik WinUSB dla „STM32 BOOTLOADER” (0483:DF11), np. programem Zadig, i podłącz urządzenie ponownie.</translation>
    </message>
    <message>
        <source>More than one device in upgrade mode is connected. Connect only one.</source>
        <translation>Podłączono więcej niż jedno urządzenie w trybie aktualizacji. Podłącz tylko jedno.</translation>
    </message>
    <message>
        <source>The upgrade was interrupted: the firmware on the product is incomplete.</source>
        <translation>Aktualizacja została przerwana: oprogramowanie produktu jest niekompletne.</translation>
    </message>
    <message>
        <source>Upgrade it again before using the product.</source>
        <translation>Zaktualizuj je ponownie, zanim zaczniesz używać produktu.</translation>
    </message>
    <message>
        <source>The upgrade could not be verified: the firmware on the product is incomplete.</source>
        <translation>Nie udało się zweryfikować aktualizacji: oprogramowanie produktu jest niekompletne.</translation>
    </message>
    <message>
        <source>Click install to upgrade it again.</source>
        <translation>Kliknij przycisk, aby zaktualizować je ponownie.</translation>
    </message>
    <message>
        <source>The device in upgrade mode did not answer.</source>
        <translation>Urządzenie w trybie aktualizacji nie odpowiedziało.</translation>
    </message>
    <message>
        <source>Unplug it and plug it in again.</source>
        <translation>Odłącz je i podłącz ponownie.</translation>
    </message>
    <message>
        <source>A device in upgrade mode is connected, but it cannot be identified,</source>
        <translation>Podłączono urządzenie w trybie aktualizacji, ale nie można go rozpoznać,</translation>
    </message>
    <message>
        <source>so it will not be upgraded.</source>
        <translation>więc nie zostanie zaktualizowane.</translation>
    </message>
    <message>
        <source>Simulator mode</source>
        <translation>Tryb symulatora</translation>
    </message>
    <message>
        <source>Debug mode</source>
        <translation>Tryb debugowania</translation>
    </message>
    <message>
        <source>Waiting for the device to restart.</source>
        <translation>Oczekiwanie na ponowne uruchomienie urządzenia.</translation>
    </message>
    <message>
        <source>The device has not answered for %1 seconds. The write goes on.</source>
        <translation>Urządzenie nie odpowiada od %1 s. Zapis trwa nadal.</translation>
    </message>
</context>
<context>
    <name>LogView</name>
    <message>
        <source>%1 older lines were dropped; the log window keeps the last %2 lines.</source>
        <translation>Odrzucono starsze wiersze (%1); okno dziennika przechowuje ostatnie wiersze (%2).</translation>
    </message>
    <message>
        <source>Log lines</source>
        <translation>Wiersze dziennika</translation>
    </message>
</context>
<context>
    <name>LogWindowDialog</name>
    <message>
        <source>clear</source>
        <translation>wyczyść</translation>
    </message>
    <message>
        <source>save output</source>
        <translation>zapisz wynik</translation>
    </message>
    <message>
        <source>hide log</source>
        <translation>ukryj dziennik</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Dziennik</translation>
    </message>
    <message>
        <source>Save Log Output</source>
        <translation>Zapisz dziennik</translation>
    </message>
    <message>
        <source>%1/logfile.txt</source>
        <translation>%1/dziennik.txt</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*)</source>
        <translation>Pliki tekstowe (*.txt);;Wszystkie pliki (*)</translation>
    </message>
    <message>
        <source>cannot be opened for writing.</source>
        <translation>nie może zostać otwarty do zapisu.</translation>
    </message>
    <message>
        <source>could not be written completely: %1.</source>
        <translation>nie został zapisany w całości: %1.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File &apos;%1&apos;&lt;br/&gt;%2&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;Plik „%1”&lt;br/&gt;%2&lt;br/&gt;&lt;br/&gt;Dziennik &lt;b&gt;nie&lt;/b&gt; został zapisany!&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Upgrading firmware</source>
        <translation>Aktualizowanie oprogramowania</translation>
    </message>
    <message>
        <source>Uploading &amp; verifying</source>
        <translation>Odczyt i weryfikacja</translation>
    </message>
    <message>
        <source>Done. Disconnect USB cable.</source>
        <translation>Gotowe. Odłącz kabel USB.</translation>
    </message>
    <message>
        <source>FW differs</source>
        <translation>Oprogramowanie się różni</translation>
    </message>
    <message>
        <source>Upgrade interrupted</source>
        <translation>Aktualizacja przerwana</translation>
    </message>
    <message>
        <source>Waiting for the device to restart</source>
        <translation>Oczekiwanie na ponowne uruchomienie urządzenia</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Writes firmware revision %1 to the connected %2.</source>
        <translation>Zapisuje oprogramowanie w wersji %1 w podłączonym urządzeniu %2.</translation>
    </message>
    <message>
        <source>Upgrade status</source>
        <translation>Stan aktualizacji</translation>
    </message>
</context>
<context>
    <name>StartupFailure</name>
    <message>
        <source>Make sure the temporary folder exists and can be written to, then start the tool again.</source>
        <translation>Upewnij się, że folder tymczasowy istnieje i można w nim zapisywać, a potem uruchom program ponownie.</translation>
    </message>
    <message>
        <source>Make room in the temporary folder, or set %1 to a folder with room, then start the tool again.</source>
        <translation>Zwolnij miejsce w folderze tymczasowym albo ustaw %1 na folder z wolnym miejscem, a potem uruchom program ponownie.</translation>
    </message>
    <message>
        <source>Make sure the simulator script is there and can be run (on Windows through a bash on PATH), then start the tool again.</source>
        <translation>Upewnij się, że skrypt symulatora jest na miejscu i można go uruchomić (w systemie Windows przez bash w PATH), a potem uruchom program ponownie.</translation>
    </message>
    <message>
        <source>dfu-util needs a library that is not installed: install it (on Debian and Ubuntu the package libusb-1.0-0), then start the tool again.</source>
        <translation>dfu-util potrzebuje biblioteki, która nie jest zainstalowana: zainstaluj ją (w Debianie i Ubuntu pakiet libusb-1.0-0), a potem uruchom program ponownie.</translation>
    </message>
    <message>
        <source> (it may be mounted noexec)</source>
        <translation> (może być zamontowany z opcją noexec)</translation>
    </message>
    <message>
        <source>Programs may not be run from this folder%1. Set %2 to a folder where they may, then start the tool again.</source>
        <translation>Z tego folderu%1 nie wolno uruchamiać programów. Ustaw %2 na folder, z którego jest to dozwolone, a potem uruchom program ponownie.</translation>
    </message>
</context>
<context>
    <name>StartupFailureBox</name>
    <message>
        <source>Cannot create the work folder</source>
        <translation>Nie można utworzyć folderu roboczego</translation>
    </message>
    <message>
        <source>Cannot unpack the work files</source>
        <translation>Nie można rozpakować plików roboczych</translation>
    </message>
    <message>
        <source>Cannot start dfu-util</source>
        <translation>Nie można uruchomić dfu-util</translation>
    </message>
    <message>
        <source>The tool could not create its work folder in &quot;%1&quot;: %2.</source>
        <translation>Program nie mógł utworzyć folderu roboczego w „%1”: %2.</translation>
    </message>
    <message>
        <source>The tool could not unpack its work files in &quot;%1&quot;: %2.</source>
        <translation>Program nie mógł rozpakować plików roboczych w „%1”: %2.</translation>
    </message>
    <message>
        <source>The tool could not start dfu-util in &quot;%1&quot;: %2.</source>
        <translation>Program nie mógł uruchomić dfu-util w „%1”: %2.</translation>
    </message>
    <message>
        <source>Without it no device can be read or upgraded. %1</source>
        <translation>Dopóki problem nie zostanie usunięty, nie można odczytać ani zaktualizować żadnego urządzenia. %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>Upgrade tool already running</source>
        <translation>Program już działa</translation>
    </message>
    <message>
        <source>Another instance of the upgrade tool is already running.</source>
        <translation>Program do aktualizacji jest już uruchomiony.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>WriteGuard</name>
    <message>
        <source>Writing firmware to the device</source>
        <translation>Zapisywanie oprogramowania w urządzeniu</translation>
    </message>
</context>
</TS>
