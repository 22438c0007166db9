<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>DownloadStopQuestion</name>
    <message>
        <source>Upgrade in progress</source>
        <translation>Actualización en curso</translation>
    </message>
    <message>
        <source>The firmware upgrade is still running.

Stopping now leaves the product without working firmware until it is upgraded again.</source>
        <translation>La actualización del firmware sigue en curso.

Si la detiene ahora, el producto quedará sin un firmware que funcione hasta que se vuelva a actualizar.</translation>
    </message>
    <message>
        <source>Keep upgrading</source>
        <translation>Seguir actualizando</translation>
    </message>
    <message>
        <source>Stop now</source>
        <translation>Detener ahora</translation>
    </message>
</context>
<context>
    <name>Layout</name>
    <message>
        <source>Firmware upgrade</source>
        <translation>Actualización del firmware</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>Versión:</translation>
    </message>
    <message>
        <source>Follow the steps below
to upgrade your product.</source>
        <translation>Siga los pasos de abajo
para actualizar su producto.</translation>
    </message>
    <message>
        <source>1. Turn off the device.</source>
        <translation>1. Apague el dispositivo.</translation>
    </message>
    <message>
        <source>2. Remove the battery.</source>
        <translation>2. Quite la batería.</translation>
    </message>
    <message>
        <source>3. Connect USB cable.</source>
        <translation>3. Conecte el cable USB.</translation>
    </message>
    <message>
        <source>Click here to start upgrade.</source>
        <translation>Iniciar la actualización</translation>
    </message>
    <message>
        <source>Note: If there is no connection, press and hold left knob while
connecting cable.</source>
        <translation>Nota: si no hay conexión, mantenga pulsado el mando izquierdo mientras
conecta el cable.</translation>
    </message>
    <message>
        <source>Connected to %1.</source>
        <translation>Conectado a %1.</translation>
    </message>
    <message>
        <source>Connected to %1 with firmware version %2</source>
        <translation>Conectado a %1 con la versión de firmware %2</translation>
    </message>
    <message>
        <source>Connected to %1 with unknown firmware version.</source>
        <translation>Conectado a %1 con una versión de firmware desconocida.</translation>
    </message>
    <message>
        <source>A device in upgrade mode is connected, but this computer does not let the tool open it.</source>
        <translation>Hay un dispositivo en modo de actualización conectado, pero este ordenador no permite que la herramienta lo abra.</translation>
    </message>
    <message>
        <source>Check the udev rule (man kelvora-upgrade-tool), then plug the product in again.</source>
        <translation>Revise la regla de udev (man kelvora-upgrade-tool) y vuelva a conectar el producto.</translation>
    </message>
    <message>
        <source>Install the WinUSB driver for &quot;STM32 BOOTLOADER&quot; (0483:DF11), e.g. with Zadig, and replug.</source>
        <translation>Instale el controlador WinUSB para «STM32 BOOTLOADER» (0483:DF11), por ejemplo con Zadig, y vuelva a conectar el dispositivo.</translation>
    </message>
    <message>
        <source>More than one device in upgrade mode is connected. Connect only one.</source>
        <translation>Hay más de un dispositivo en modo de actualización conectado. Conecte solo uno.</translation>
    </message>
    <message>
        <source>The upgrade was interrupted: the firmware on the product is incomplete.</source>
        <translation>La actualización se interrumpió: el firmware del producto está incompleto.</translation>
    </message>
    <message>
        <source>Upgrade it again before using the product.</source>
        <translation>Vuelva a actualizarlo antes de usar el producto.</translation>
    </message>
    <message>
        <source>The upgrade could not be verified: the firmware on the product is incomplete.</source>
        <translation>No se pudo verificar la actualización: el firmware del producto está incompleto.</translation>
    </message>
    <message>
        <source>Click install to upgrade it again.</source>
        <translation>Haga clic en el botón para volver a actualizarlo.</translation>
    </message>
    <message>
        <source>The device in upgrade mode did not answer.</source>
        <translation>El dispositivo en modo de actualización no respondió.</translation>
    </message>
    <message>
        <source>Unplug it and plug it in again.</source>
        <translation>Desconéctelo y vuelva a conectarlo.</translation>
    </message>
    <message>
        <source>A device in upgrade mode is connected, but it cannot be identified,</source>
        <translation>Hay un dispositivo en modo de actualización conectado, pero no se puede identificar,</translation>
    </message>
    <message>
        <source>so it will not be upgraded.</source>
        <translation>así que no se actualizará.</translation>
    </message>
    <message>
        <source>Simulator mode</source>
        <translation>Modo simulador</translation>
    </message>
    <message>
        <source>Debug mode</source>
        <translation>Modo de depuración</translation>
    </message>
    <message>
        <source>Waiting for the device to restart.</source>
        <translation>Esperando a que el dispositivo se reinicie.</translation>
    </message>
    <message>
        <source>The device has not answered for %1 seconds. The write goes on.</source>
        <translation>El dispositivo lleva %1 segundos sin responder. La escritura continúa.</translation>
    </message>
</context>
<context>
    <name>LogView</name>
    <message>
        <source>%1 older lines were dropped; the log window keeps the last %2 lines.</source>
        <translation>Se descartaron %1 líneas antiguas; la ventana del registro conserva las últimas %2 líneas.</translation>
    </message>
    <message>
        <source>Log lines</source>
        <translation>Líneas del registro</translation>
    </message>
</context>
<context>
    <name>LogWindowDialog</name>
    <message>
        <source>clear</source>
        <translation>borrar</translation>
    </message>
    <message>
        <source>save output</source>
        <translation>guardar salida</translation>
    </message>
    <message>
        <source>hide log</source>
        <translation>ocultar registro</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Save Log Output</source>
        <translation>Guardar el registro</translation>
    </message>
    <message>
        <source>%1/logfile.txt</source>
        <translation>%1/registro.txt</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*)</source>
        <translation>Archivos de texto (*.txt);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>cannot be opened for writing.</source>
        <translation>no se puede abrir para escribir.</translation>
    </message>
    <message>
        <source>could not be written completely: %1.</source>
        <translation>no se pudo escribir por completo: %1.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File &apos;%1&apos;&lt;br/&gt;%2&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;El archivo «%1»&lt;br/&gt;%2&lt;br/&gt;&lt;br/&gt;¡El registro &lt;b&gt;no&lt;/b&gt; se ha guardado!&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Upgrading firmware</source>
        <translation>Actualizando el firmware</translation>
    </message>
    <message>
        <source>Uploading &amp; verifying</source>
        <translation>Leyendo y verificando</translation>
    </message>
    <message>
        <source>Done. Disconnect USB cable.</source>
        <translation>Listo. Desconecte el cable USB.</translation>
    </message>
    <message>
        <source>FW differs</source>
        <translation>El firmware no coincide</translation>
    </message>
    <message>
        <source>Upgrade interrupted</source>
        <translation>Actualización interrumpida</translation>
    </message>
    <message>
        <source>Waiting for the device to restart</source>
        <translation>Esperando a que el dispositivo se reinicie</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Writes firmware revision %1 to the connected %2.</source>
        <translation>Escribe la versión de firmware %1 en el %2 conectado.</translation>
    </message>
    <message>
        <source>Upgrade status</source>
        <translation>Estado de la actualización</translation>
    </message>
</context>
<context>
    <name>StartupFailure</name>
    <message>
        <source>Make sure the temporary folder exists and can be written to, then start the tool again.</source>
        <translation>Compruebe que la carpeta temporal existe y que se puede escribir en ella, y vuelva a iniciar la herramienta.</translation>
    </message>
    <message>
        <source>Make room in the temporary folder, or set %1 to a folder with room, then start the tool again.</source>
        <translation>Libere espacio en la carpeta temporal, o haga que %1 apunte a una carpeta con espacio, y vuelva a iniciar la herramienta.</translation>
    </message>
    <message>
        <source>Make sure the simulator script is there and can be run (on Windows through a bash on PATH), then start the tool again.</source>
        <translation>Compruebe que el script del simulador está ahí y se puede ejecutar (en Windows, a través de un bash en el PATH), y vuelva a iniciar la herramienta.</translation>
    </message>
    <message>
        <source>dfu-util needs a library that is not installed: install it (on Debian and Ubuntu the package libusb-1.0-0), then start the tool again.</source>
        <translation>dfu-util necesita una biblioteca que no está instalada: instálela (en Debian y Ubuntu, el paquete libusb-1.0-0) y vuelva a iniciar la herramienta.</translation>
    </message>
    <message>
        <source> (it may be mounted noexec)</source>
        <translation> (puede que esté montada con noexec)</translation>
    </message>
    <message>
        <source>Programs may not be run from this folder%1. Set %2 to a folder where they may, then start the tool again.</source>
        <translation>No se permite ejecutar programas desde esta carpeta%1. Haga que %2 apunte a una carpeta donde se permita y vuelva a iniciar la herramienta.</translation>
    </message>
</context>
<context>
    <name>StartupFailureBox</name>
    <message>
        <source>Cannot create the work folder</source>
        <translation>No se puede crear la carpeta de trabajo</translation>
    </message>
    <message>
        <source>Cannot unpack the work files</source>
        <translation>No se pueden extraer los archivos de trabajo</translation>
    </message>
    <message>
        <source>Cannot start dfu-util</source>
        <translation>No se puede iniciar dfu-util</translation>
    </message>
    <message>
        <source>The tool could not create its work folder in &quot;%1&quot;: %2.</source>
        <translation>La herramienta no pudo crear su carpeta de trabajo en «%1»: %2.</translation>
    </message>
    <message>
        <source>The tool could not unpack its work files in &quot;%1&quot;: %2.</source>
        <translation>La herramienta no pudo extraer sus archivos de trabajo en «%1»: %2.</translation>
    </message>
    <message>
        <source>The tool could not start dfu-util in &quot;%1&quot;: %2.</source>
        <translation>La herramienta no pudo iniciar dfu-util en «%1»: %2.</translation>
    </message>
    <message>
        <source>Without it no device can be read or upgraded. %1</source>
        <translation>Mientras no se resuelva, no se puede leer ni actualizar ningún dispositivo. %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Upgrade tool already running</source>
        <translation>La herramienta ya está abierta</translation>
    </message>
    <message>
        <source>Another instance of the upgrade tool is already running.</source>
        <translation>La herramienta de actualización ya se está ejecutando.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>WriteGuard</name>
    <message>
        <source>Writing firmware to the device</source>
        <translation>Escribiendo el firmware en el dispositivo</translation>
    </message>
</context>
</TS>
