<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>DownloadStopQuestion</name>
    <message>
        <source>Upgrade in progress</source>
        <translation>アップデート中</translation>
    </message>
    <message>
        <source>The firmware upgrade is still running.

Stopping now leaves the product without working firmware until it is upgraded again.</source>
        <translation>ファームウェアのアップデートはまだ実行中です。

今停止すると、もう一度アップデートするまで、製品には正常に動作するファームウェアがない状態になります。</translation>
    </message>
    <message>
        <source>Keep upgrading</source>
        <translation>アップデートを続ける</translation>
    </message>
    <message>
        <source>Stop now</source>
        <translation>今すぐ停止</translation>
    </message>
</context>
<context>
    <name>Layout</name>
    <message>
        <source>Firmware upgrade</source>
        <translation>ファームウェアのアップデート</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>バージョン：</translation>
    </message>
    <message>
        <source>Follow the steps below
to upgrade your product.</source>
        <translation>以下の手順に従って
製品をアップデートしてください。</translation>
    </message>
    <message>
        <source>1. Turn off the device.</source>
        <translation>1. 機器の電源を切ります。</translation>
    </message>
    <message>
        <source>2. Remove the battery.</source>
        <translation>2. バッテリーを取り外します。</translation>
    </message>
    <message>
        <source>3. Connect USB cable.</source>
        <translation>3. USB ケーブルを接続します。</translation>
    </message>
    <message>
        <source>Click here to start upgrade.</source>
        <translation>アップデートを開始</translation>
    </message>
    <message>
        <source>Note: If there is no connection, press and hold left knob while
connecting cable.</source>
        <translation>注意：接続できない場合は、左のノブを押したままケーブルを接続してください。</translation>
    </message>
    <message>
        <source>Connected to %1.</source>
        <translation>%1 に接続しました。</translation>
    </message>
    <message>
        <source>Connected to %1 with firmware version %2</source>
        <translation>%1 に接続しました（ファームウェアのバージョン %2）</translation>
    </message>
    <message>
        <source>Connected to %1 with unknown firmware version.</source>
        <translation>%1 に接続しました（ファームウェアのバージョンは不明です）。</translation>
    </message>
    <message>
        <source>A device in upgrade mode is connected, but this computer does not let the tool open it.</source>
        <translation>アップデートモードの機器が接続されていますが、このコンピューターではツールから開くことができません。</translation>
    </message>
    <message>
        <source>Check the udev rule (man kelvora-upgrade-tool), then plug the product in again.</source>
        <translation>udev ルール（man kelvora-upgrade-tool）を確認してから、製品を接続し直してください。</translation>
    </message>
    <message>
        <source>Install the WinUSB driver for &quot;STM32 BOOTLOADER&quot; (0483:DF11), e.g. with Zadig, and replug.</source>
        <translation>「STM32 BOOTLOADER」（0483:DF11）用の WinUSB ドライバーを Zadig などでインストールしてから、接続し直してください。</translation>
    </message>
    <message>
        <source>More than one device in upgrade mode is connected. Connect only one.</source>
        <translation>アップデートモードの機器が複数接続されています。1 台だけ接続してください。</translation>
    </message>
    <message>
        <source>The upgrade was interrupted: the firmware on the product is incomplete.</source>
        <translation>アップデートが中断されました。製品のファームウェアは不完全です。</translation>
    </message>
    <message>
        <source>Upgrade it again before using the product.</source>
        <translation>製品を使う前に、もう一度アップデートしてください。</translation>
    </message>
    <message>
        <source>The upgrade could not be verified: the firmware on the product is incomplete.</source>
        <translation>アップデートを検証できませんでした。製品のファームウェアは不完全です。</translation>
    </message>
    <message>
        <source>Click install to upgrade it again.</source>
        <translation>ボタンをクリックして、もう一度アップデートしてください。</translation>
    </message>
    <message>
        <source>The device in upgrade mode did not answer.</source>
        <translation>アップデートモードの機器が応答しませんでした。</translation>
    </message>
    <message>
        <source>Unplug it and plug it in again.</source>
        <translation>取り外してから、接続し直してください。</translation>
    </message>
    <message>
        <source>A device in upgrade mode is connected, but it cannot be identified,</source>
        <translation>アップデートモードの機器が接続されていますが、識別できないため、</translation>
    </message>
    <message>
        <source>so it will not be upgraded.</source>
        <translation>アップデートは行いません。</translation>
    </message>
    <message>
        <source>Simulator mode</source>
        <translation>シミュレーターモード</translation>
    </message>
    <message>
        <source>Debug mode</source>
        <translation>デバッグモード</translation>
    </message>
    <message>
        <source>Waiting for the device to restart.</source>
        <translation>機器の再起動を待っています。</translation>
    </message>
    <message>
        <source>The device has not answered for %1 seconds. The write goes on.</source>
        <translation>機器が %1 秒間応答していません。書き込みは続行中です。</translation>
    </message>
</context>
<context>
    <name>LogView</name>
    <message>
        <source>%1 older lines were dropped; the log window keeps the last %2 lines.</source>
        <translation>古い行を %1 行破棄しました。ログウィンドウには最新の %2 行が残ります。</translation>
    </message>
    <message>
        <source>Log lines</source>
        <translation>ログの行</translation>
    </message>
</context>
<context>
    <name>LogWindowDialog</name>
    <message>
        <source>clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>save output</source>
        <translation>出力を保存</translation>
    </message>
    <message>
        <source>hide log</source>
        <translation>ログを隠す</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>ログ</translation>
    </message>
    <message>
        <source>Save Log Output</source>
        <translation>ログ出力を保存</translation>
    </message>
    <message>
        <source>%1/logfile.txt</source>
        <translation>%1/ログ.txt</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*)</source>
        <translation>テキストファイル (*.txt);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>cannot be opened for writing.</source>
        <translation>は書き込み用に開けません。</translation>
    </message>
    <message>
        <source>could not be written completely: %1.</source>
        <translation>は最後まで書き込めませんでした：%1。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File &apos;%1&apos;&lt;br/&gt;%2&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;ファイル「%1」&lt;br/&gt;%2&lt;br/&gt;&lt;br/&gt;ログ出力は保存されて&lt;b&gt;いません&lt;/b&gt;。&lt;/nobr&gt;</translation>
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
        <translation>ファームウェアをアップデート中</translation>
    </message>
    <message>
        <source>Uploading &amp; verifying</source>
        <translation>読み出して検証中</translation>
    </message>
    <message>
        <source>Done. Disconnect USB cable.</source>
        <translation>完了しました。USB ケーブルを外してください。</translation>
    </message>
    <message>
        <source>FW differs</source>
        <translation>ファームウェアが一致しません</translation>
    </message>
    <message>
        <source>Upgrade interrupted</source>
        <translation>アップデートが中断されました</translation>
    </message>
    <message>
        <source>Waiting for the device to restart</source>
        <translation>機器の再起動を待っています</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Writes firmware revision %1 to the connected %2.</source>
        <translation>ファームウェアのバージョン %1 を、接続中の %2 に書き込みます。</translation>
    </message>
    <message>
        <source>Upgrade status</source>
        <translation>アップデートの状態</translation>
    </message>
</context>
<context>
    <name>StartupFailure</name>
    <message>
        <source>Make sure the temporary folder exists and can be written to, then start the tool again.</source>
        <translation>一時フォルダーが存在し書き込み可能であることを確認してから、ツールを起動し直してください。</translation>
    </message>
    <message>
        <source>Make room in the temporary folder, or set %1 to a folder with room, then start the tool again.</source>
        <translation>一時フォルダーの空きを増やすか、%1 を空きのあるフォルダーに設定してから、ツールを起動し直してください。</translation>
    </message>
    <message>
        <source>Make sure the simulator script is there and can be run (on Windows through a bash on PATH), then start the tool again.</source>
        <translation>シミュレーターのスクリプトがあり実行できること（Windows では PATH 上の bash で実行）を確認してから、ツールを起動し直してください。</translation>
    </message>
    <message>
        <source>dfu-util needs a library that is not installed: install it (on Debian and Ubuntu the package libusb-1.0-0), then start the tool again.</source>
        <translation>dfu-util に必要なライブラリがインストールされていません。インストールしてから（Debian と Ubuntu では libusb-1.0-0 パッケージ）、ツールを起動し直してください。</translation>
    </message>
    <message>
        <source> (it may be mounted noexec)</source>
        <translation>（noexec でマウントされている可能性があります）</translation>
    </message>
    <message>
        <source>Programs may not be run from this folder%1. Set %2 to a folder where they may, then start the tool again.</source>
        <translation>このフォルダー%1からはプログラムを実行できません。%2 をプログラムを実行できるフォルダーに設定してから、ツールを起動し直してください。</translation>
    </message>
</context>
<context>
    <name>StartupFailureBox</name>
    <message>
        <source>Cannot create the work folder</source>
        <translation>作業フォルダーを作成できません</translation>
    </message>
    <message>
        <source>Cannot unpack the work files</source>
        <translation>作業ファイルを展開できません</translation>
    </message>
    <message>
        <source>Cannot start dfu-util</source>
        <translation>dfu-util を起動できません</translation>
    </message>
    <message>
        <source>The tool could not create its work folder in &quot;%1&quot;: %2.</source>
        <translation>ツールは「%1」に作業フォルダーを作成できませんでした：%2。</translation>
    </message>
    <message>
        <source>The tool could not unpack its work files in &quot;%1&quot;: %2.</source>
        <translation>ツールは「%1」に作業ファイルを展開できませんでした：%2。</translation>
    </message>
    <message>
        <source>The tool could not start dfu-util in &quot;%1&quot;: %2.</source>
        <translation>ツールは「%1」で dfu-util を起動できませんでした：%2。</translation>
    </message>
    <message>
        <source>Without it no device can be read or upgraded. %1</source>
        <translation>この問題が解決するまで、機器の読み取りもアップデートもできません。%1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Upgrade tool already running</source>
        <translation>アップデートツールは実行中です</translation>
    </message>
    <message>
        <source>Another instance of the upgrade tool is already running.</source>
        <translation>アップデートツールはすでに起動しています。</translation>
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
        <translation>ファームウェアを機器に書き込み中</translation>
    </message>
</context>
</TS>
