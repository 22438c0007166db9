# The installer speaks the program's languages: the user's display language when it is one of
# them (NSIS chooses so by itself when it carries more than one), English otherwise.
# CPack's own template carries some sixty languages and two English messages: the installer
# is made from CMake's template as this build rewrites it, with our languages and messages.
set(nsis_language_of_de German)
set(nsis_language_of_fr French)
set(nsis_language_of_es Spanish)
set(nsis_language_of_it Italian)
set(nsis_language_of_pl Polish)
set(nsis_language_of_zh_CN SimpChinese)
set(nsis_language_of_ja Japanese)

set(installer_strings ${CMAKE_CURRENT_SOURCE_DIR}/installer-strings.nsh)
# Checked here, so configure runs again when the strings change.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${installer_strings})
file(STRINGS ${installer_strings} installer_string_lines REGEX "^LangString ")
set(string_names ${installer_string_lines})
list(FILTER string_names INCLUDE REGEX "^LangString [A-Z_]+ \\\${LANG_ENGLISH} ")
list(TRANSFORM string_names REPLACE "^LangString ([A-Z_]+) .*" "\\1")
set(languages_block "  !insertmacro MUI_LANGUAGE \"English\"\n")
foreach(code IN LISTS UPGRADE_LANGUAGES)
    set(language ${nsis_language_of_${code}})
    if(NOT language)
        message(FATAL_ERROR "No NSIS language for ${code}: name its file of NSIS's Contrib/Language files "
                            "in windows/installer-languages.cmake")
    endif()
    string(TOUPPER "${language}" upper)
    foreach(name IN LISTS string_names)
        string(FIND "${installer_string_lines}" "LangString ${name} \${LANG_${upper}} " found)
        if(found EQUAL -1)
            message(FATAL_ERROR "${installer_strings}: ${name} has no ${language} text")
        endif()
    endforeach()
    string(APPEND languages_block "  !insertmacro MUI_LANGUAGE \"${language}\"\n")
endforeach()
string(APPEND languages_block "  !include /CHARSET=UTF8 \"${installer_strings}\"\n")

set(cmake_template ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in)
file(READ ${cmake_template} template)
set(replacements
    "(  !insertmacro MUI_LANGUAGE \"[A-Za-z]+\"[^\n]*\n)+" "${languages_block}"
    "\"@CPACK_NSIS_PACKAGE_NAME@ is already installed\\. [^\"]*\"" "\"$(KELVORA_ALREADY_INSTALLED)\""
    "\"Uninstall failed\\.\"" "\"$(KELVORA_UNINSTALL_FAILED)\"")
while(replacements)
    list(POP_FRONT replacements pattern replacement)
    if(NOT template MATCHES "${pattern}")
        message(FATAL_ERROR "${cmake_template} no longer holds ${pattern}; "
                            "windows/installer-languages.cmake needs to follow it")
    endif()
    string(REGEX REPLACE "${pattern}" "${replacement}" template "${template}")
endwhile()
file(WRITE ${gen}/nsis-template/NSIS.template.in "${template}")
set(CPACK_MODULE_PATH ${gen}/nsis-template)
