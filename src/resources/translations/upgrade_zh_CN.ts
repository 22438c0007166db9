<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DownloadStopQuestion</name>
    <message>
        <source>Upgrade in progress</source>
        <translation>正在升级</translation>
    </message>
    <message>
        <source>The firmware upgrade is still running.

Stopping now leaves the product without working firmware until it is upgraded again.</source>
        <translation>固件升级仍在进行。

如果现在停止，在再次升级之前，产品将没有可用的固件。</translation>
    </message>
    <message>
        <source>Keep upgrading</source>
        <translation>继续升级</translation>
    </message>
    <message>
        <source>Stop now</source>
        <translation>立即停止</translation>
    </message>
</context>
<context>
    <name>Layout</name>
    <message>
        <source>Firmware upgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>固件版本：</translation>
    </message>
    <message>
        <source>Follow the steps below
to upgrade your product.</source>
        <translation>请按照以下步骤
升级您的产品。</translation>
    </message>
    <message>
        <source>1. Turn off the device.</source>
        <translation>1. 关闭设备。</translation>
    </message>
    <message>
        <source>2. Remove the battery.</source>
        <translation>2. 取出电池。</translation>
    </message>
    <message>
        <source>3. Connect USB cable.</source>
        <translation>3. 连接 USB 线。</translation>
    </message>
    <message>
        <source>Click here to start upgrade.</source>
        <translation>开始升级</translation>
    </message>
    <message>
        <source>Note: If there is no connection, press and hold left knob while
connecting cable.</source>
        <translation>注意：如果无法连接，请在连接数据线时按住左侧旋钮。</translation>
    </message>
    <message>
        <source>Connected to %1.</source>
        <translation>已连接到 %1。</translation>
    </message>
    <message>
        <source>Connected to %1 with firmware version %2</source>
        <translation>已连接到 %1，固件版本 %2</translation>
    </message>
    <message>
        <source>Connected to %1 with unknown firmware version.</source>
        <translation>已连接到 %1，固件版本未知。</translation>
    </message>
    <message>
        <source>A device in upgrade mode is connected, but this computer does not let the tool open it.</source>
        <translation>已连接一台处于升级模式的设备，但这台电脑不允许本工具打开它。</translation>
    </message>
    <message>
        <source>Check the udev rule (man kelvora-upgrade-tool), then plug the product in again.</source>
        <translation>请检查 udev 规则（man kelvora-upgrade-tool），然后重新插入产品。</translation>
    </message>
    <message>
        <source>Install the WinUSB driver for &quot;STM32 BOOTLOADER&quot; (0483:DF11), e.g. with Zadig, and replug.</source>
        <translation>请为“STM32 BOOTLOADER”（0483:DF11）安装 WinUSB 驱动程序（例如使用 Zadig），然后重新插入设备。</translation>
    </message>
    <message>
        <source>More than one device in upgrade mode is connected. Connect only one.</source>
        <translation>连接了多台处于升级模式的设备。请只连接一台。</translation>
    </message>
    <message>
        <source>The upgrade was interrupted: the firmware on the product is incomplete.</source>
        <translation>升级被中断：产品上的固件不完整。</translation>
    </message>
    <message>
        <source>Upgrade it again before using the product.</source>
        <translation>使用产品前，请重新升级。</translation>
    </message>
    <message>
        <source>The upgrade could not be verified: the firmware on the product is incomplete.</source>
        <translation>无法校验升级：产品上的固件不完整。</translation>
    </message>
    <message>
        <source>Click install to upgrade it again.</source>
        <translation>请点击按钮重新升级。</translation>
    </message>
    <message>
        <source>The device in upgrade mode did not answer.</source>
        <translation>处于升级模式的设备没有响应。</translation>
    </message>
    <message>
        <source>Unplug it and plug it in again.</source>
        <translation>请拔下设备后重新插入。</translation>
    </message>
    <message>
        <source>A device in upgrade mode is connected, but it cannot be identified,</source>
        <translation>已连接一台处于升级模式的设备，但无法识别，</translation>
    </message>
    <message>
        <source>so it will not be upgraded.</source>
        <translation>因此不会对其升级。</translation>
    </message>
    <message>
        <source>Simulator mode</source>
        <translation>模拟器模式</translation>
    </message>
    <message>
        <source>Debug mode</source>
        <translation>调试模式</translation>
    </message>
    <message>
        <source>Waiting for the device to restart.</source>
        <translation>正在等待设备重新启动。</translation>
    </message>
    <message>
        <source>The device has not answered for %1 seconds. The write goes on.</source>
        <translation>设备已有 %1 秒没有响应。写入仍在继续。</translation>
    </message>
</context>
<context>
    <name>LogView</name>
    <message>
        <source>%1 older lines were dropped; the log window keeps the last %2 lines.</source>
        <translation>已丢弃 %1 行较早的日志；日志窗口保留最近的 %2 行。</translation>
    </message>
    <message>
        <source>Log lines</source>
        <translation>日志行</translation>
    </message>
</context>
<context>
    <name>LogWindowDialog</name>
    <message>
        <source>clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>save output</source>
        <translation>保存输出</translation>
    </message>
    <message>
        <source>hide log</source>
        <translation>隐藏日志</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>Save Log Output</source>
        <translation>保存日志输出</translation>
    </message>
    <message>
        <source>%1/logfile.txt</source>
        <translation>%1/日志.txt</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*)</source>
        <translation>文本文件 (*.txt);;所有文件 (*)</translation>
    </message>
    <message>
        <source>cannot be opened for writing.</source>
        <translation>无法以写入方式打开。</translation>
    </message>
    <message>
        <source>could not be written completely: %1.</source>
        <translation>未能完整写入：%1。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File &apos;%1&apos;&lt;br/&gt;%2&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;文件“%1”&lt;br/&gt;%2&lt;br/&gt;&lt;br/&gt;日志输出&lt;b&gt;未能&lt;/b&gt;保存！&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Upgrading firmware</source>
        <translation>正在升级固件</translation>
    </message>
    <message>
        <source>Uploading &amp; verifying</source>
        <translation>正在读取并校验</translation>
    </message>
    <message>
        <source>Done. Disconnect USB cable.</source>
        <translation>完成。请拔下 USB 线。</translation>
    </message>
    <message>
        <source>FW differs</source>
        <translation>固件不一致</translation>
    </message>
    <message>
        <source>Upgrade interrupted</source>
        <translation>升级已中断</translation>
    </message>
    <message>
        <source>Waiting for the device to restart</source>
        <translation>正在等待设备重新启动</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Writes firmware revision %1 to the connected %2.</source>
        <translation>将固件版本 %1 写入已连接的 %2。</translation>
    </message>
    <message>
        <source>Upgrade status</source>
        <translation>升级状态</translation>
    </message>
</context>
<context>
    <name>StartupFailure</name>
    <message>
        <source>Make sure the temporary folder exists and can be written to, then start the tool again.</source>
        <translation>请确认临时文件夹存在且可写，然后重新启动本工具。</translation>
    </message>
    <message>
        <source>Make room in the temporary folder, or set %1 to a folder with room, then start the tool again.</source>
        <translation>请清理临时文件夹中的空间，或将 %1 设为有足够空间的文件夹，然后重新启动本工具。</translation>
    </message>
    <message>
        <source>Make sure the simulator script is there and can be run (on Windows through a bash on PATH), then start the tool again.</source>
        <translation>请确认模拟器脚本存在且可以运行（在 Windows 上通过 PATH 中的 bash 运行），然后重新启动本工具。</translation>
    </message>
    <message>
        <source>dfu-util needs a library that is not installed: install it (on Debian and Ubuntu the package libusb-1.0-0), then start the tool again.</source>
        <translation>dfu-util 需要一个尚未安装的库：请安装它（在 Debian 和 Ubuntu 上为 libusb-1.0-0 软件包），然后重新启动本工具。</translation>
    </message>
    <message>
        <source> (it may be mounted noexec)</source>
        <translation>（可能以 noexec 方式挂载）</translation>
    </message>
    <message>
        <source>Programs may not be run from this folder%1. Set %2 to a folder where they may, then start the tool again.</source>
        <translation>不允许从此文件夹%1运行程序。请将 %2 设为允许运行程序的文件夹，然后重新启动本工具。</translation>
    </message>
</context>
<context>
    <name>StartupFailureBox</name>
    <message>
        <source>Cannot create the work folder</source>
        <translation>无法创建工作文件夹</translation>
    </message>
    <message>
        <source>Cannot unpack the work files</source>
        <translation>无法解压工作文件</translation>
    </message>
    <message>
        <source>Cannot start dfu-util</source>
        <translation>无法启动 dfu-util</translation>
    </message>
    <message>
        <source>The tool could not create its work folder in &quot;%1&quot;: %2.</source>
        <translation>本工具无法在“%1”中创建工作文件夹：%2。</translation>
    </message>
    <message>
        <source>The tool could not unpack its work files in &quot;%1&quot;: %2.</source>
        <translation>本工具无法在“%1”中解压工作文件：%2。</translation>
    </message>
    <message>
        <source>The tool could not start dfu-util in &quot;%1&quot;: %2.</source>
        <translation>本工具无法在“%1”中启动 dfu-util：%2。</translation>
    </message>
    <message>
        <source>Without it no device can be read or upgraded. %1</source>
        <translation>在解决此问题之前，无法读取或升级任何设备。%1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Upgrade tool already running</source>
        <translation>升级工具已在运行</translation>
    </message>
    <message>
        <source>Another instance of the upgrade tool is already running.</source>
        <translation>升级工具已在运行，无法再打开一个。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>WriteGuard</name>
    <message>
        <source>Writing firmware to the device</source>
        <translation>正在向设备写入固件</translation>
    </message>
</context>
</TS>
