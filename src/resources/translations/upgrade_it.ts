<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>DownloadStopQuestion</name>
    <message>
        <source>Upgrade in progress</source>
        <translation>Aggiornamento in corso</translation>
    </message>
    <message>
        <source>The firmware upgrade is still running.

Stopping now leaves the product without working firmware until it is upgraded again.</source>
        <translation>L’aggiornamento del firmware è ancora in corso.

Se lo interrompi ora, il prodotto resterà senza un firmware funzionante finché non verrà aggiornato di nuovo.</translation>
    </message>
    <message>
        <source>Keep upgrading</source>
        <translation>Continua l’aggiornamento</translation>
    </message>
    <message>
        <source>Stop now</source>
        <translation>Interrompi ora</translation>
    </message>
</context>
<context>
    <name>Layout</name>
    <message>
        <source>Firmware upgrade</source>
        <translation>Aggiornamento del firmware</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>Versione:</translation>
    </message>
    <message>
        <source>Follow the steps below
to upgrade your product.</source>
        <translation>Segui i passaggi qui sotto
per aggiornare il tuo prodotto.</translation>
    </message>
    <message>
        <source>1. Turn off the device.</source>
        <translation>1. Spegni il dispositivo.</translation>
    </message>
    <message>
        <source>2. Remove the battery.</source>
        <translation>2. Rimuovi la batteria.</translation>
    </message>
    <message>
        <source>3. Connect USB cable.</source>
        <translation>3. Collega il cavo USB.</translation>
    </message>
    <message>
        <source>Click here to start upgrade.</source>
        <translation>Avvia l’aggiornamento</translation>
    </message>
    <message>
        <source>Note: If there is no connection, press and hold left knob while
connecting cable.</source>
        <translation>Nota: se non c’è connessione, tieni premuta la manopola sinistra mentre
colleghi il cavo.</translation>
    </message>
    <message>
        <source>Connected to %1.</source>
        <translation>Connesso a %1.</translation>
    </message>
    <message>
        <source>Connected to %1 with firmware version %2</source>
        <translation>Connesso a %1 con la versione del firmware %2</translation>
    </message>
    <message>
        <source>Connected to %1 with unknown firmware version.</source>
        <translation>Connesso a %1 con una versione del firmware sconosciuta.</translation>
    </message>
    <message>
        <source>A device in upgrade mode is connected, but this computer does not let the tool open it.</source>
        <translation>È collegato un dispositivo in modalità aggiornamento, ma questo computer non consente allo strumento di aprirlo.</translation>
    </message>
    <message>
        <source>Check the udev rule (man kelvora-upgrade-tool), then plug the product in again.</source>
        <translation>Controlla la regola udev (man kelvora-upgrade-tool), poi ricollega il prodotto.</translation>
    </message>
    <message>
        <source>Install the WinUSB driver for &quot;STM32 BOOTLOADER&quot; (0483:DF11), e.g. with Zadig, and replug.</source>
        <translation>Installa il driver WinUSB per «STM32 BOOTLOADER» (0483:DF11), ad esempio con Zadig, e ricollega il dispositivo.</translation>
    </message>
    <message>
        <source>More than one device in upgrade mode is connected. Connect only one.</source>
        <translation>Sono collegati più dispositivi in modalità aggiornamento. Collegane uno solo.</translation>
    </message>
    <message>
        <source>The upgrade was interrupted: the firmware on the product is incomplete.</source>
        <translation>L’aggiornamento è stato interrotto: il firmware del prodotto è incompleto.</translation>
    </message>
    <message>
        <source>Upgrade it again before using the product.</source>
        <translation>Aggiornalo di nuovo prima di usare il prodotto.</translation>
    </message>
    <message>
        <source>The upgrade could not be verified: the firmware on the product is incomplete.</source>
        <translation>Non è stato possibile verificare l’aggiornamento: il firmware del prodotto è incompleto.</translation>
    </message>
    <message>
        <source>Click install to upgrade it again.</source>
        <translation>Fai clic sul pulsante per aggiornarlo di nuovo.</translation>
    </message>
    <message>
        <source>The device in upgrade mode did not answer.</source>
        <translation>Il dispositivo in modalità aggiornamento non ha risposto.</translation>
    </message>
    <message>
        <source>Unplug it and plug it in again.</source>
        <translation>Scollegalo e ricollegalo.</translation>
    </message>
    <message>
        <source>A device in upgrade mode is connected, but it cannot be identified,</source>
        <translation>È collegato un dispositivo in modalità aggiornamento, ma non è possibile identificarlo,</translation>
    </message>
    <message>
        <source>so it will not be upgraded.</source>
        <translation>quindi non verrà aggiornato.</translation>
    </message>
    <message>
        <source>Simulator mode</source>
        <translation>Modalità simulatore</translation>
    </message>
    <message>
        <source>Debug mode</source>
        <translation>Modalità debug</translation>
    </message>
    <message>
        <source>Waiting for the device to restart.</source>
        <translation>In attesa del riavvio del dispositivo.</translation>
    </message>
    <message>
        <source>The device has not answered for %1 seconds. The write goes on.</source>
        <translation>Il dispositivo non risponde da %1 secondi. La scrittura continua.</translation>
    </message>
</context>
<context>
    <name>LogView</name>
    <message>
        <source>%1 older lines were dropped; the log window keeps the last %2 lines.</source>
        <translation>%1 righe meno recenti sono state scartate; la finestra del registro conserva le ultime %2 righe.</translation>
    </message>
    <message>
        <source>Log lines</source>
        <translation>Righe del registro</translation>
    </message>
</context>
<context>
    <name>LogWindowDialog</name>
    <message>
        <source>clear</source>
        <translation>cancella</translation>
    </message>
    <message>
        <source>save output</source>
        <translation>salva output</translation>
    </message>
    <message>
        <source>hide log</source>
        <translation>nascondi registro</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Save Log Output</source>
        <translation>Salva il registro</translation>
    </message>
    <message>
        <source>%1/logfile.txt</source>
        <translation>%1/registro.txt</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*)</source>
        <translation>File di testo (*.txt);;Tutti i file (*)</translation>
    </message>
    <message>
        <source>cannot be opened for writing.</source>
        <translation>non può essere aperto in scrittura.</translation>
    </message>
    <message>
        <source>could not be written completely: %1.</source>
        <translation>non è stato scritto per intero: %1.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File &apos;%1&apos;&lt;br/&gt;%2&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;Il file «%1»&lt;br/&gt;%2&lt;br/&gt;&lt;br/&gt;Il registro &lt;b&gt;non&lt;/b&gt; è stato salvato!&lt;/nobr&gt;</translation>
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
        <translation>Aggiornamento del firmware</translation>
    </message>
    <message>
        <source>Uploading &amp; verifying</source>
        <translation>Lettura e verifica</translation>
    </message>
    <message>
        <source>Done. Disconnect USB cable.</source>
        <translation>Fatto. Scollega il cavo USB.</translation>
    </message>
    <message>
        <source>FW differs</source>
        <translation>Il firmware è diverso</translation>
    </message>
    <message>
        <source>Upgrade interrupted</source>
        <translation>Aggiornamento interrotto</translation>
    </message>
    <message>
        <source>Waiting for the device to restart</source>
        <translation>In attesa del riavvio del dispositivo</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Writes firmware revision %1 to the connected %2.</source>
        <translation>Scrive la versione del firmware %1 sul %2 collegato.</translation>
    </message>
    <message>
        <source>Upgrade status</source>
        <translation>Stato dell’aggiornamento</translation>
    </message>
</context>
<context>
    <name>StartupFailure</name>
    <message>
        <source>Make sure the temporary folder exists and can be written to, then start the tool again.</source>
        <translation>Verifica che la cartella temporanea esista e sia scrivibile, poi riavvia lo strumento.</translation>
    </message>
    <message>
        <source>Make room in the temporary folder, or set %1 to a folder with room, then start the tool again.</source>
        <translation>Libera spazio nella cartella temporanea, oppure imposta %1 su una cartella con spazio sufficiente, poi riavvia lo strumento.</translation>
    </message>
    <message>
        <source>Make sure the simulator script is there and can be run (on Windows through a bash on PATH), then start the tool again.</source>
        <translation>Verifica che lo script del simulatore sia presente e si possa eseguire (su Windows tramite una bash nel PATH), poi riavvia lo strumento.</translation>
    </message>
    <message>
        <source>dfu-util needs a library that is not installed: install it (on Debian and Ubuntu the package libusb-1.0-0), then start the tool again.</source>
        <translation>dfu-util ha bisogno di una libreria che non è installata: installala (su Debian e Ubuntu il pacchetto libusb-1.0-0), poi riavvia lo strumento.</translation>
    </message>
    <message>
        <source> (it may be mounted noexec)</source>
        <translation> (potrebbe essere montata con noexec)</translation>
    </message>
    <message>
        <source>Programs may not be run from this folder%1. Set %2 to a folder where they may, then start the tool again.</source>
        <translation>Non è consentito eseguire programmi da questa cartella%1. Imposta %2 su una cartella da cui sia consentito, poi riavvia lo strumento.</translation>
    </message>
</context>
<context>
    <name>StartupFailureBox</name>
    <message>
        <source>Cannot create the work folder</source>
        <translation>Impossibile creare la cartella di lavoro</translation>
    </message>
    <message>
        <source>Cannot unpack the work files</source>
        <translation>Impossibile estrarre i file di lavoro</translation>
    </message>
    <message>
        <source>Cannot start dfu-util</source>
        <translation>Impossibile avviare dfu-util</translation>
    </message>
    <message>
        <source>The tool could not create its work folder in &quot;%1&quot;: %2.</source>
        <translation>Lo strumento non è riuscito a creare la sua cartella di lavoro in «%1»: %2.</translation>
    </message>
    <message>
        <source>The tool could not unpack its work files in &quot;%1&quot;: %2.</source>
        <translation>Lo strumento non è riuscito a estrarre i suoi file di lavoro in «%1»: %2.</translation>
    </message>
    <message>
        <source>The tool could not start dfu-util in &quot;%1&quot;: %2.</source>
        <translation>Lo strumento non è riuscito ad avviare dfu-util in «%1»: %2.</translation>
    </message>
    <message>
        <source>Without it no device can be read or upgraded. %1</source>
        <translation>Finché il problema non è risolto, nessun dispositivo può essere letto o aggiornato. %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Upgrade tool already running</source>
        <translation>Strumento già in esecuzione</translation>
    </message>
    <message>
        <source>Another instance of the upgrade tool is already running.</source>
        <translation>Lo strumento di aggiornamento è già in esecuzione.</translation>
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
        <translation>Scrittura del firmware sul dispositivo</translation>
    </message>
</context>
</TS>
