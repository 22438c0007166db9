# Authenticode signing of the Windows programs that ship (tools/windows/sign.sh), when the
# environment names a signing identity at configure time. UPGRADE_SIGN_COMMAND is the command
# that signs the files appended to it, empty without an identity; the identity's file names
# reach sign.sh through its environment, and the password stays in its file.
set(sign_variables KELVORA_SIGN_PKCS12 KELVORA_SIGN_PASSWORD_FILE KELVORA_SIGN_PKCS11_MODULE
                   KELVORA_SIGN_PKCS11_KEY KELVORA_SIGN_CERT KELVORA_SIGN_TIMESTAMP_URL)
set(sign_identity "")
foreach(variable ${sign_variables})
    if(NOT "$ENV{${variable}}" STREQUAL "")
        list(APPEND sign_identity "${variable}=$ENV{${variable}}")
    endif()
endforeach()

set(UPGRADE_SIGN_COMMAND "")
if(NOT "$ENV{KELVORA_SIGN_PKCS12}$ENV{KELVORA_SIGN_PKCS11_MODULE}" STREQUAL "")
    find_program(OSSLSIGNCODE_PROGRAM osslsigncode)
    if(NOT OSSLSIGNCODE_PROGRAM)
        message(FATAL_ERROR "Signing needs osslsigncode (Debian: apt-get install osslsigncode)")
    endif()
    set(UPGRADE_SIGN_COMMAND ${CMAKE_COMMAND} -E env ${sign_identity}
                             bash ${PROJECT_SOURCE_DIR}/tools/windows/sign.sh)
    message(STATUS "Authenticode signing: the program, its dfu-util.exe and the installer are signed")
else()
    message(STATUS "Authenticode signing: no identity given (KELVORA_SIGN_PKCS12 or "
                   "KELVORA_SIGN_PKCS11_MODULE), nothing is signed")
endif()

# Whatever is signed is made again when the identity changes, also when a new certificate
# replaces the old one under the same file name.
set(sign_identity_record "${sign_identity}")
foreach(variable KELVORA_SIGN_PKCS12 KELVORA_SIGN_CERT)
    if(EXISTS "$ENV{${variable}}")
        file(SHA256 "$ENV{${variable}}" identity_hash)
        list(APPEND sign_identity_record "${variable} SHA-256 ${identity_hash}")
    endif()
endforeach()
set(UPGRADE_SIGN_IDENTITY_FILE ${CMAKE_BINARY_DIR}/signing-identity.txt)
file(WRITE ${UPGRADE_SIGN_IDENTITY_FILE}.new "${sign_identity_record}\n")
configure_file(${UPGRADE_SIGN_IDENTITY_FILE}.new ${UPGRADE_SIGN_IDENTITY_FILE} COPYONLY)
