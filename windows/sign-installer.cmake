# Run by cpack once the installer is made: signs it (windows/signing.cmake).
foreach(installer ${CPACK_PACKAGE_FILES})
    execute_process(COMMAND ${CPACK_KELVORA_SIGN_COMMAND} "${installer}" RESULT_VARIABLE signed)
    if(NOT signed EQUAL 0)
        message(FATAL_ERROR "Signing ${installer} failed")
    endif()
endforeach()
