<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>DownloadStopQuestion</name>
    <message>
        <source>Upgrade in progress</source>
        <translation>Mise à jour en cours</translation>
    </message>
    <message>
        <source>The firmware upgrade is still running.

Stopping now leaves the product without working firmware until it is upgraded again.</source>
        <translation>La mise à jour du micrologiciel est toujours en cours.

Si vous l’arrêtez maintenant, le produit restera sans micrologiciel fonctionnel jusqu’à une nouvelle mise à jour.</translation>
    </message>
    <message>
        <source>Keep upgrading</source>
        <translation>Continuer la mise à jour</translation>
    </message>
    <message>
        <source>Stop now</source>
        <translation>Arrêter maintenant</translation>
    </message>
</context>
<context>
    <name>Layout</name>
    <message>
        <source>Firmware upgrade</source>
        <translation>Mise à jour du micrologiciel</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>Version&#xa0;:</translation>
    </message>
    <message>
        <source>Follow the steps below
to upgrade your product.</source>
        <translation>Suivez les étapes ci-dessous
pour mettre à jour votre produit.</translation>
    </message>
    <message>
        <source>1. Turn off the device.</source>
        <translation>1. Éteignez l’appareil.</translation>
    </message>
    <message>
        <source>2. Remove the battery.</source>
        <translation>2. Retirez la batterie.</translation>
    </message>
    <message>
        <source>3. Connect USB cable.</source>
        <translation>3. Branchez le câble USB.</translation>
    </message>
    <message>
        <source>Click here to start upgrade.</source>
        <translation>Lancer la mise à jour</translation>
    </message>
    <message>
        <source>Note: If there is no connection, press and hold left knob while
connecting cable.</source>
        <translation>Remarque&#xa0;: si la connexion ne s’établit pas, maintenez le bouton rotatif gauche enfoncé
pendant que vous branchez le câble.</translation>
    </message>
    <message>
        <source>Connected to %1.</source>
        <translation>Connecté à %1.</translation>
    </message>
    <message>
        <source>Connected to %1 with firmware version %2</source>
        <translation>Connecté à %1, version du micrologiciel %2</translation>
    </message>
    <message>
        <source>Connected to %1 with unknown firmware version.</source>
        <translation>Connecté à %1, version du micrologiciel inconnue.</translation>
    </message>
    <message>
        <source>A device in upgrade mode is connected, but this computer does not let the tool open it.</source>
        <translation>Un appareil en mode mise à jour est connecté, mais cet ordinateur ne permet pas à l’outil d’y accéder.</translation>
    </message>
    <message>
        <source>Check the udev rule (man kelvora-upgrade-tool), then plug the product in again.</source>
        <translation>Vérifiez la règle udev (man kelvora-upgrade-tool), puis rebranchez le produit.</translation>
    </message>
    <message>
        <source>Install the WinUSB driver for &quot;STM32 BOOTLOADER&quot; (0483:DF11), e.g. with Zadig, and replug.</source>
        <translation>Installez le pilote WinUSB pour «&#xa0;STM32 BOOTLOADER&#xa0;» (0483:DF11), par exemple avec Zadig, puis rebranchez l’appareil.</translation>
    </message>
    <message>
        <source>More than one device in upgrade mode is connected. Connect only one.</source>
        <translation>Plusieurs appareils en mode mise à jour sont connectés. N’en branchez qu’un seul.</translation>
    </message>
    <message>
        <source>The upgrade was interrupted: the firmware on the product is incomplete.</source>
        <translation>La mise à jour a été interrompue&#xa0;: le micrologiciel du produit est incomplet.</translation>
    </message>
    <message>
        <source>Upgrade it again before using the product.</source>
        <translation>Refaites la mise à jour avant d’utiliser le produit.</translation>
    </message>
    <message>
        <source>The upgrade could not be verified: the firmware on the product is incomplete.</source>
        <translation>La mise à jour n’a pas pu être vérifiée&#xa0;: le micrologiciel du produit est incomplet.</translation>
    </message>
    <message>
        <source>Click install to upgrade it again.</source>
        <translation>Cliquez sur le bouton pour refaire la mise à jour.</translation>
    </message>
    <message>
        <source>The device in upgrade mode did not answer.</source>
        <translation>L’appareil en mode mise à jour n’a pas répondu.</translation>
    </message>
    <message>
        <source>Unplug it and plug it in again.</source>
        <translation>Débranchez-le, puis rebranchez-le.</translation>
    </message>
    <message>
        <source>A device in upgrade mode is connected, but it cannot be identified,</source>
        <translation>Un appareil en mode mise à jour est connecté, mais il ne peut pas être identifié&#xa0;;</translation>
    </message>
    <message>
        <source>so it will not be upgraded.</source>
        <translation>il ne sera donc pas mis à jour.</translation>
    </message>
    <message>
        <source>Simulator mode</source>
        <translation>Mode simulateur</translation>
    </message>
    <message>
        <source>Debug mode</source>
        <translation>Mode débogage</translation>
    </message>
    <message>
        <source>Waiting for the device to restart.</source>
        <translation>En attente du redémarrage de l’appareil.</translation>
    </message>
    <message>
        <source>The device has not answered for %1 seconds. The write goes on.</source>
        <translation>L’appareil ne répond plus depuis %1 secondes. L’écriture continue.</translation>
    </message>
</context>
<context>
    <name>LogView</name>
    <message>
        <source>%1 older lines were dropped; the log window keeps the last %2 lines.</source>
        <translation>%1 lignes plus anciennes ont été supprimées&#xa0;; la fenêtre du journal garde les %2 dernières lignes.</translation>
    </message>
    <message>
        <source>Log lines</source>
        <translation>Lignes du journal</translation>
    </message>
</context>
<context>
    <name>LogWindowDialog</name>
    <message>
        <source>clear</source>
        <translation>effacer</translation>
    </message>
    <message>
        <source>save output</source>
        <translation>enregistrer la sortie</translation>
    </message>
    <message>
        <source>hide log</source>
        <translation>masquer le journal</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>Save Log Output</source>
        <translation>Enregistrer le journal</translation>
    </message>
    <message>
        <source>%1/logfile.txt</source>
        <translation>%1/journal.txt</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*)</source>
        <translation>Fichiers texte (*.txt);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>cannot be opened for writing.</source>
        <translation>ne peut pas être ouvert en écriture.</translation>
    </message>
    <message>
        <source>could not be written completely: %1.</source>
        <translation>n’a pas pu être écrit entièrement&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File &apos;%1&apos;&lt;br/&gt;%2&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;Le fichier «&#xa0;%1&#xa0;»&lt;br/&gt;%2&lt;br/&gt;&lt;br/&gt;Le journal n’a &lt;b&gt;pas&lt;/b&gt; été enregistré&#xa0;!&lt;/nobr&gt;</translation>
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
        <translation>Mise à jour du micrologiciel</translation>
    </message>
    <message>
        <source>Uploading &amp; verifying</source>
        <translation>Relecture et vérification</translation>
    </message>
    <message>
        <source>Done. Disconnect USB cable.</source>
        <translation>Terminé. Débranchez le câble USB.</translation>
    </message>
    <message>
        <source>FW differs</source>
        <translation>Le micrologiciel diffère</translation>
    </message>
    <message>
        <source>Upgrade interrupted</source>
        <translation>Mise à jour interrompue</translation>
    </message>
    <message>
        <source>Waiting for the device to restart</source>
        <translation>En attente du redémarrage de l’appareil</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Writes firmware revision %1 to the connected %2.</source>
        <translation>Écrit la version %1 du micrologiciel sur l’appareil %2 connecté.</translation>
    </message>
    <message>
        <source>Upgrade status</source>
        <translation>État de la mise à jour</translation>
    </message>
</context>
<context>
    <name>StartupFailure</name>
    <message>
        <source>Make sure the temporary folder exists and can be written to, then start the tool again.</source>
        <translation>Vérifiez que le dossier temporaire existe et qu’il est accessible en écriture, puis relancez l’outil.</translation>
    </message>
    <message>
        <source>Make room in the temporary folder, or set %1 to a folder with room, then start the tool again.</source>
        <translation>Libérez de la place dans le dossier temporaire, ou faites pointer %1 vers un dossier qui a de la place, puis relancez l’outil.</translation>
    </message>
    <message>
        <source>Make sure the simulator script is there and can be run (on Windows through a bash on PATH), then start the tool again.</source>
        <translation>Vérifiez que le script du simulateur est présent et peut être exécuté (sous Windows, via un bash dans le PATH), puis relancez l’outil.</translation>
    </message>
    <message>
        <source>dfu-util needs a library that is not installed: install it (on Debian and Ubuntu the package libusb-1.0-0), then start the tool again.</source>
        <translation>dfu-util a besoin d’une bibliothèque qui n’est pas installée&#xa0;: installez-la (sous Debian et Ubuntu, le paquet libusb-1.0-0), puis relancez l’outil.</translation>
    </message>
    <message>
        <source> (it may be mounted noexec)</source>
        <translation> (il est peut-être monté avec noexec)</translation>
    </message>
    <message>
        <source>Programs may not be run from this folder%1. Set %2 to a folder where they may, then start the tool again.</source>
        <translation>Les programmes ne peuvent pas être exécutés depuis ce dossier%1. Faites pointer %2 vers un dossier qui le permet, puis relancez l’outil.</translation>
    </message>
</context>
<context>
    <name>StartupFailureBox</name>
    <message>
        <source>Cannot create the work folder</source>
        <translation>Impossible de créer le dossier de travail</translation>
    </message>
    <message>
        <source>Cannot unpack the work files</source>
        <translation>Impossible d’extraire les fichiers de travail</translation>
    </message>
    <message>
        <source>Cannot start dfu-util</source>
        <translation>Impossible de lancer dfu-util</translation>
    </message>
    <message>
        <source>The tool could not create its work folder in &quot;%1&quot;: %2.</source>
        <translation>L’outil n’a pas pu créer son dossier de travail dans «&#xa0;%1&#xa0;»&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The tool could not unpack its work files in &quot;%1&quot;: %2.</source>
        <translation>L’outil n’a pas pu extraire ses fichiers de travail dans «&#xa0;%1&#xa0;»&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The tool could not start dfu-util in &quot;%1&quot;: %2.</source>
        <translation>L’outil n’a pas pu lancer dfu-util dans «&#xa0;%1&#xa0;»&#xa0;: %2.</translation>
    </message>
    <message>
        <source>Without it no device can be read or upgraded. %1</source>
        <translation>Tant que ce n’est pas réglé, aucun appareil ne peut être lu ni mis à jour. %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Upgrade tool already running</source>
        <translation>Outil de mise à jour déjà ouvert</translation>
    </message>
    <message>
        <source>Another instance of the upgrade tool is already running.</source>
        <translation>L’outil de mise à jour est déjà en cours d’exécution.</translation>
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
        <translation>Écriture du micrologiciel sur l’appareil</translation>
    </message>
</context>
</TS>
