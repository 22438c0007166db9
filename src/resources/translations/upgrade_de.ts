<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>DownloadStopQuestion</name>
    <message>
        <source>Upgrade in progress</source>
        <translation>Aktualisierung läuft</translation>
    </message>
    <message>
        <source>The firmware upgrade is still running.

Stopping now leaves the product without working firmware until it is upgraded again.</source>
        <translation>Die Firmware-Aktualisierung läuft noch.

Wenn Sie jetzt abbrechen, ist auf dem Produkt keine funktionierende Firmware, bis es erneut aktualisiert wird.</translation>
    </message>
    <message>
        <source>Keep upgrading</source>
        <translation>Weiter aktualisieren</translation>
    </message>
    <message>
        <source>Stop now</source>
        <translation>Jetzt abbrechen</translation>
    </message>
</context>
<context>
    <name>Layout</name>
    <message>
        <source>Firmware upgrade</source>
        <translation>Firmware-Aktualisierung</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>Firmware-Version:</translation>
    </message>
    <message>
        <source>Follow the steps below
to upgrade your product.</source>
        <translation>Folgen Sie den Schritten unten,
um Ihr Produkt zu aktualisieren.</translation>
    </message>
    <message>
        <source>1. Turn off the device.</source>
        <translation>1. Schalten Sie das Gerät aus.</translation>
    </message>
    <message>
        <source>2. Remove the battery.</source>
        <translation>2. Nehmen Sie die Batterie heraus.</translation>
    </message>
    <message>
        <source>3. Connect USB cable.</source>
        <translation>3. Schließen Sie das USB-Kabel an.</translation>
    </message>
    <message>
        <source>Click here to start upgrade.</source>
        <translation>Aktualisierung starten</translation>
    </message>
    <message>
        <source>Note: If there is no connection, press and hold left knob while
connecting cable.</source>
        <translation>Hinweis: Wenn keine Verbindung zustande kommt, halten Sie den linken Drehknopf gedrückt,
während Sie das Kabel anschließen.</translation>
    </message>
    <message>
        <source>Connected to %1.</source>
        <translation>Verbunden mit %1.</translation>
    </message>
    <message>
        <source>Connected to %1 with firmware version %2</source>
        <translation>Verbunden mit %1, Firmware-Version %2</translation>
    </message>
    <message>
        <source>Connected to %1 with unknown firmware version.</source>
        <translation>Verbunden mit %1, Firmware-Version unbekannt.</translation>
    </message>
    <message>
        <source>A device in upgrade mode is connected, but this computer does not let the tool open it.</source>
        <translation>Ein Gerät im Aktualisierungsmodus ist angeschlossen, aber dieser Computer lässt das Programm nicht darauf zugreifen.</translation>
    </message>
    <message>
        <source>Check the udev rule (man kelvora-upgrade-tool), then plug the product in again.</source>
        <translation>Prüfen Sie die udev-Regel (man kelvora-upgrade-tool) und schließen Sie das Produkt dann erneut an.</translation>
    </message>
    <message>
        <source>Install the WinUSB driver for &quot;STM32 BOOTLOADER&quot; (0483:DF11), e.g. with Zadig, and replug.</source>
        <translation>Installieren Sie den WinUSB-Treiber für „STM32 BOOTLOADER“ (0483:DF11), z. B. mit Zadig, und schließen Sie das Gerät erneut an.</translation>
    </message>
    <message>
        <source>More than one device in upgrade mode is connected. Connect only one.</source>
        <translation>Mehr als ein Gerät im Aktualisierungsmodus ist angeschlossen. Schließen Sie nur eines an.</translation>
    </message>
    <message>
        <source>The upgrade was interrupted: the firmware on the product is incomplete.</source>
        <translation>Die Aktualisierung wurde unterbrochen: Die Firmware auf dem Produkt ist unvollständig.</translation>
    </message>
    <message>
        <source>Upgrade it again before using the product.</source>
        <translation>Aktualisieren Sie es erneut, bevor Sie das Produkt verwenden.</translation>
    </message>
    <message>
        <source>The upgrade could not be verified: the firmware on the product is incomplete.</source>
        <translation>Die Aktualisierung konnte nicht überprüft werden: Die Firmware auf dem Produkt ist unvollständig.</translation>
    </message>
    <message>
        <source>Click install to upgrade it again.</source>
        <translation>Klicken Sie auf die Schaltfläche, um es erneut zu aktualisieren.</translation>
    </message>
    <message>
        <source>The device in upgrade mode did not answer.</source>
        <translation>Das Gerät im Aktualisierungsmodus hat nicht geantwortet.</translation>
    </message>
    <message>
        <source>Unplug it and plug it in again.</source>
        <translation>Trennen Sie es und schließen Sie es erneut an.</translation>
    </message>
    <message>
        <source>A device in upgrade mode is connected, but it cannot be identified,</source>
        <translation>Ein Gerät im Aktualisierungsmodus ist angeschlossen, kann aber nicht erkannt werden</translation>
    </message>
    <message>
        <source>so it will not be upgraded.</source>
        <translation>und wird deshalb nicht aktualisiert.</translation>
    </message>
    <message>
        <source>Simulator mode</source>
        <translation>Simulatormodus</translation>
    </message>
    <message>
        <source>Debug mode</source>
        <translation>Debug-Modus</translation>
    </message>
    <message>
        <source>Waiting for the device to restart.</source>
        <translation>Warten auf den Neustart des Geräts.</translation>
    </message>
    <message>
        <source>The device has not answered for %1 seconds. The write goes on.</source>
        <translation>Das Gerät antwortet seit %1 Sekunden nicht. Das Schreiben läuft weiter.</translation>
    </message>
</context>
<context>
    <name>LogView</name>
    <message>
        <source>%1 older lines were dropped; the log window keeps the last %2 lines.</source>
        <translation>%1 ältere Zeilen wurden verworfen; das Protokollfenster behält die letzten %2 Zeilen.</translation>
    </message>
    <message>
        <source>Log lines</source>
        <translation>Protokollzeilen</translation>
    </message>
</context>
<context>
    <name>LogWindowDialog</name>
    <message>
        <source>clear</source>
        <translation>leeren</translation>
    </message>
    <message>
        <source>save output</source>
        <translation>Ausgabe speichern</translation>
    </message>
    <message>
        <source>hide log</source>
        <translation>Protokoll ausblenden</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Save Log Output</source>
        <translation>Protokoll speichern</translation>
    </message>
    <message>
        <source>%1/logfile.txt</source>
        <translation>%1/protokoll.txt</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>cannot be opened for writing.</source>
        <translation>kann nicht zum Schreiben geöffnet werden.</translation>
    </message>
    <message>
        <source>could not be written completely: %1.</source>
        <translation>konnte nicht vollständig geschrieben werden: %1.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File &apos;%1&apos;&lt;br/&gt;%2&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;Die Datei „%1“&lt;br/&gt;%2&lt;br/&gt;&lt;br/&gt;Das Protokoll wurde &lt;b&gt;nicht&lt;/b&gt; gespeichert!&lt;/nobr&gt;</translation>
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
        <translation>Firmware wird aktualisiert</translation>
    </message>
    <message>
        <source>Uploading &amp; verifying</source>
        <translation>Firmware wird gelesen und geprüft</translation>
    </message>
    <message>
        <source>Done. Disconnect USB cable.</source>
        <translation>Fertig. Trennen Sie das USB-Kabel.</translation>
    </message>
    <message>
        <source>FW differs</source>
        <translation>Firmware weicht ab</translation>
    </message>
    <message>
        <source>Upgrade interrupted</source>
        <translation>Aktualisierung unterbrochen</translation>
    </message>
    <message>
        <source>Waiting for the device to restart</source>
        <translation>Warten auf den Neustart des Geräts</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Writes firmware revision %1 to the connected %2.</source>
        <translation>Schreibt die Firmware-Version %1 auf das angeschlossene Gerät %2.</translation>
    </message>
    <message>
        <source>Upgrade status</source>
        <translation>Stand der Aktualisierung</translation>
    </message>
</context>
<context>
    <name>StartupFailure</name>
    <message>
        <source>Make sure the temporary folder exists and can be written to, then start the tool again.</source>
        <translation>Stellen Sie sicher, dass der temporäre Ordner existiert und beschreibbar ist, und starten Sie das Programm dann erneut.</translation>
    </message>
    <message>
        <source>Make room in the temporary folder, or set %1 to a folder with room, then start the tool again.</source>
        <translation>Schaffen Sie Platz im temporären Ordner oder setzen Sie %1 auf einen Ordner mit genug Platz, und starten Sie das Programm dann erneut.</translation>
    </message>
    <message>
        <source>Make sure the simulator script is there and can be run (on Windows through a bash on PATH), then start the tool again.</source>
        <translation>Stellen Sie sicher, dass das Simulator-Skript vorhanden ist und ausgeführt werden kann (unter Windows über eine bash im PATH), und starten Sie das Programm dann erneut.</translation>
    </message>
    <message>
        <source>dfu-util needs a library that is not installed: install it (on Debian and Ubuntu the package libusb-1.0-0), then start the tool again.</source>
        <translation>dfu-util benötigt eine Bibliothek, die nicht installiert ist: Installieren Sie sie (unter Debian und Ubuntu das Paket libusb-1.0-0) und starten Sie das Programm dann erneut.</translation>
    </message>
    <message>
        <source> (it may be mounted noexec)</source>
        <translation> (er ist vielleicht mit noexec eingehängt)</translation>
    </message>
    <message>
        <source>Programs may not be run from this folder%1. Set %2 to a folder where they may, then start the tool again.</source>
        <translation>Aus diesem Ordner%1 dürfen keine Programme gestartet werden. Setzen Sie %2 auf einen Ordner, in dem das erlaubt ist, und starten Sie das Programm dann erneut.</translation>
    </message>
</context>
<context>
    <name>StartupFailureBox</name>
    <message>
        <source>Cannot create the work folder</source>
        <translation>Der Arbeitsordner kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Cannot unpack the work files</source>
        <translation>Die Arbeitsdateien können nicht entpackt werden</translation>
    </message>
    <message>
        <source>Cannot start dfu-util</source>
        <translation>dfu-util kann nicht gestartet werden</translation>
    </message>
    <message>
        <source>The tool could not create its work folder in &quot;%1&quot;: %2.</source>
        <translation>Das Programm konnte seinen Arbeitsordner in „%1“ nicht anlegen: %2.</translation>
    </message>
    <message>
        <source>The tool could not unpack its work files in &quot;%1&quot;: %2.</source>
        <translation>Das Programm konnte seine Arbeitsdateien in „%1“ nicht entpacken: %2.</translation>
    </message>
    <message>
        <source>The tool could not start dfu-util in &quot;%1&quot;: %2.</source>
        <translation>Das Programm konnte dfu-util in „%1“ nicht starten: %2.</translation>
    </message>
    <message>
        <source>Without it no device can be read or upgraded. %1</source>
        <translation>Solange das nicht behoben ist, kann kein Gerät gelesen oder aktualisiert werden. %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Upgrade tool already running</source>
        <translation>Das Programm läuft bereits</translation>
    </message>
    <message>
        <source>Another instance of the upgrade tool is already running.</source>
        <translation>Das Aktualisierungsprogramm läuft bereits.</translation>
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
        <translation>Firmware wird auf das Gerät geschrieben</translation>
    </message>
</context>
</TS>
