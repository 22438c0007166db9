; The installer's own messages; Modern UI's language files translate its pages.
; Every language of UPGRADE_LANGUAGES needs each string (windows/installer-languages.cmake checks).

LangString KELVORA_ALREADY_INSTALLED ${LANG_ENGLISH} "$(^Name) is already installed. $\n$\nDo you want to uninstall the old version before installing the new one?"
LangString KELVORA_UNINSTALL_FAILED ${LANG_ENGLISH} "Uninstall failed."

LangString KELVORA_ALREADY_INSTALLED ${LANG_GERMAN} "$(^Name) ist bereits installiert.$\n$\nSoll die alte Version vor der Installation der neuen deinstalliert werden?"
LangString KELVORA_UNINSTALL_FAILED ${LANG_GERMAN} "Die Deinstallation ist fehlgeschlagen."

LangString KELVORA_ALREADY_INSTALLED ${LANG_FRENCH} "$(^Name) est déjà installé.$\n$\nVoulez-vous désinstaller l’ancienne version avant d’installer la nouvelle ?"
LangString KELVORA_UNINSTALL_FAILED ${LANG_FRENCH} "La désinstallation a échoué."

LangString KELVORA_ALREADY_INSTALLED ${LANG_SPANISH} "$(^Name) ya está instalado.$\n$\n¿Desea desinstalar la versión anterior antes de instalar la nueva?"
LangString KELVORA_UNINSTALL_FAILED ${LANG_SPANISH} "No se pudo desinstalar."

LangString KELVORA_ALREADY_INSTALLED ${LANG_ITALIAN} "$(^Name) è già installato.$\n$\nDisinstallare la versione precedente prima di installare quella nuova?"
LangString KELVORA_UNINSTALL_FAILED ${LANG_ITALIAN} "Disinstallazione non riuscita."

LangString KELVORA_ALREADY_INSTALLED ${LANG_POLISH} "Program $(^Name) jest już zainstalowany.$\n$\nCzy odinstalować starą wersję przed zainstalowaniem nowej?"
LangString KELVORA_UNINSTALL_FAILED ${LANG_POLISH} "Odinstalowanie nie powiodło się."

LangString KELVORA_ALREADY_INSTALLED ${LANG_SIMPCHINESE} "$(^Name) 已安装。$\n$\n是否在安装新版本之前卸载旧版本？"
LangString KELVORA_UNINSTALL_FAILED ${LANG_SIMPCHINESE} "卸载失败。"

LangString KELVORA_ALREADY_INSTALLED ${LANG_JAPANESE} "$(^Name) は既にインストールされています。$\n$\n新しいバージョンをインストールする前に、古いバージョンをアンインストールしますか？"
LangString KELVORA_UNINSTALL_FAILED ${LANG_JAPANESE} "アンインストールに失敗しました。"
