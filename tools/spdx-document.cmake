# The list of what ships, as an SPDX 2.3 JSON document written at install time: one package
# per component (version, supplier, licence, the Debian source package it comes from) and
# every installed file with its SHA-256, each file owned by the first component whose
# pattern matches it, the rest by the program.
#
# At configure time:
#   spdx_component(ID NAME name VERSION v SUPPLIER "Organization: x" [ORIGINATOR ...]
#                  [SOURCE debian-source-package] LICENSE expression [FILES regex] [INSIDE ID])
#   spdx_install_document(DESTINATION folder NAME document-name [NAMES_FROM_ROOT])
#     after every other install(); NAMES_FROM_ROOT names the files by their whole path
#     (./usr/bin/x in a Debian package), else relative to the installation (./x.exe)
# The first component is the program, which the document describes; INSIDE names the
# component that carries this one (dfu-util inside the program).

set(SPDX_DOCUMENT_SCRIPT ${CMAKE_CURRENT_LIST_FILE})
set(spdx_components_file ${CMAKE_BINARY_DIR}/spdx-components.cmake)

function(spdx_component id)
    cmake_parse_arguments(c "" "NAME;VERSION;SUPPLIER;ORIGINATOR;SOURCE;LICENSE;FILES;INSIDE" "" ${ARGN})
    if(NOT c_NAME OR NOT c_VERSION OR NOT c_SUPPLIER OR NOT c_LICENSE)
        message(FATAL_ERROR "spdx_component(${id}) needs NAME, VERSION, SUPPLIER and LICENSE")
    endif()
    get_property(started GLOBAL PROPERTY spdx_components_started)
    if(NOT started)
        file(WRITE ${spdx_components_file} "set(spdx_components \"\")\n")
        set_property(GLOBAL PROPERTY spdx_components_started ON)
    endif()
    set(text "list(APPEND spdx_components ${id})\n")
    foreach(field NAME VERSION SUPPLIER ORIGINATOR SOURCE LICENSE FILES INSIDE)
        string(APPEND text "set(spdx_${id}_${field} [==[${c_${field}}]==])\n")
    endforeach()
    file(APPEND ${spdx_components_file} "${text}")
endfunction()

function(spdx_install_document)
    cmake_parse_arguments(d "NAMES_FROM_ROOT" "DESTINATION;NAME" "" ${ARGN})
    set(names_prefix .)
    if(d_NAMES_FROM_ROOT)
        set(names_prefix [==[.${CMAKE_INSTALL_PREFIX}]==])
    endif()
    install(CODE "
        include([==[${spdx_components_file}]==])
        include([==[${SPDX_DOCUMENT_SCRIPT}]==])
        spdx_write_document(\"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\" \"${names_prefix}\"
                            [==[${d_DESTINATION}]==] [==[${d_NAME}]==] ${UPGRADE_SOURCE_DATE_EPOCH})")
endfunction()

function(spdx_json_string value variable)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    set(${variable} "\"${value}\"" PARENT_SCOPE)
endfunction()

# "key": "value" pairs, one a line, at the given indent.
function(spdx_json_fields variable indent)
    set(lines "")
    while(ARGN)
        list(POP_FRONT ARGN key value)
        spdx_json_string("${value}" quoted)
        list(APPEND lines "${indent}\"${key}\": ${quoted}")
    endwhile()
    list(JOIN lines ",\n" joined)
    set(${variable} "${joined}" PARENT_SCOPE)
endfunction()

function(spdx_element_id id variable)
    string(REGEX REPLACE "[^A-Za-z0-9.-]" "-" id "${id}")
    set(${variable} "SPDXRef-${id}" PARENT_SCOPE)
endfunction()

# root: the installation; names_prefix: what file names start with ("." or "./usr");
# destination: the document's folder in root; name: the document's name.
function(spdx_write_document root names_prefix destination name epoch)
    set(document_path "${destination}/${name}.spdx.json")
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
    list(REMOVE_ITEM files "${document_path}")
    list(SORT files)
    list(GET spdx_components 0 program)

    set(packages "")
    set(relationships "")
    spdx_element_id("Package-${program}" program_element)
    spdx_json_fields(fields "      " spdxElementId SPDXRef-DOCUMENT relationshipType DESCRIBES
                     relatedSpdxElement ${program_element})
    list(APPEND relationships "    {\n${fields}\n    }")
    foreach(id ${spdx_components})
        spdx_element_id("Package-${id}" element)
        set(source_info "")
        if(spdx_${id}_SOURCE)
            set(source_info sourceInfo "built from the Debian source package ${spdx_${id}_SOURCE}=${spdx_${id}_VERSION}")
        endif()
        spdx_json_fields(fields "      " SPDXID ${element} name "${spdx_${id}_NAME}"
                         versionInfo "${spdx_${id}_VERSION}" supplier "${spdx_${id}_SUPPLIER}"
                         downloadLocation NOASSERTION filesAnalyzed false
                         licenseConcluded "${spdx_${id}_LICENSE}" licenseDeclared "${spdx_${id}_LICENSE}"
                         copyrightText NOASSERTION ${source_info})
        string(REPLACE "\"filesAnalyzed\": \"false\"" "\"filesAnalyzed\": false" fields "${fields}")
        if(spdx_${id}_ORIGINATOR)
            spdx_json_fields(originator "      " originator "${spdx_${id}_ORIGINATOR}")
            string(APPEND fields ",\n${originator}")
        endif()
        if(spdx_${id}_SOURCE)
            # The Debian source package, as a package URL (whose versions encode "+").
            string(REPLACE "+" "%2B" purl_version "${spdx_${id}_VERSION}")
            string(APPEND fields ",\n      \"externalRefs\": [\n        {\n"
                   "          \"referenceCategory\": \"PACKAGE-MANAGER\",\n"
                   "          \"referenceType\": \"purl\",\n"
                   "          \"referenceLocator\": \"pkg:deb/debian/${spdx_${id}_SOURCE}@${purl_version}?arch=source\"\n"
                   "        }\n      ]")
        endif()
        list(APPEND packages "    {\n${fields}\n    }")
        if(spdx_${id}_INSIDE)
            spdx_element_id("Package-${spdx_${id}_INSIDE}" container)
            spdx_json_fields(fields "      " spdxElementId ${container} relationshipType CONTAINS
                             relatedSpdxElement ${element})
            list(APPEND relationships "    {\n${fields}\n    }")
        endif()
    endforeach()

    set(file_entries "")
    set(index 0)
    foreach(file ${files})
        set(owner ${program})
        foreach(id ${spdx_components})
            if(spdx_${id}_FILES AND file MATCHES "${spdx_${id}_FILES}")
                set(owner ${id})
                break()
            endif()
        endforeach()
        math(EXPR index "${index} + 1")
        file(SHA256 "${root}/${file}" sha256)
        spdx_element_id("File-${index}" element)
        spdx_json_fields(fields "      " SPDXID ${element} fileName "${names_prefix}/${file}")
        string(APPEND fields ",\n      \"checksums\": [\n        {\n"
               "          \"algorithm\": \"SHA256\",\n"
               "          \"checksumValue\": \"${sha256}\"\n        }\n      ]")
        list(APPEND file_entries "    {\n${fields}\n    }")
        spdx_element_id("Package-${owner}" container)
        spdx_json_fields(fields "      " spdxElementId ${container} relationshipType CONTAINS
                         relatedSpdxElement ${element})
        list(APPEND relationships "    {\n${fields}\n    }")
    endforeach()

    # string(TIMESTAMP) reads the time from SOURCE_DATE_EPOCH when it is set.
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    string(TIMESTAMP created "%Y-%m-%dT%H:%M:%SZ" UTC)
    spdx_json_fields(header "  " spdxVersion SPDX-2.3 dataLicense CC0-1.0 SPDXID SPDXRef-DOCUMENT
                     name "${name}"
                     documentNamespace "https://kelvora.example/spdx/${name}-${epoch}")
    list(JOIN packages ",\n" packages)
    list(JOIN file_entries ",\n" file_entries)
    list(JOIN relationships ",\n" relationships)
    # Written aside and copied in, for the same mode whatever the umask.
    set(staging "${root}/.spdx-staging")
    file(WRITE "${staging}/${name}.spdx.json"
         "{\n${header},\n"
         "  \"creationInfo\": {\n"
         "    \"created\": \"${created}\",\n"
         "    \"creators\": [\n      \"Organization: Kelvora\",\n      \"Tool: kelvora-upgrade-tool-build\"\n    ]\n"
         "  },\n"
         "  \"hasExtractedLicensingInfos\": [\n    {\n"
         "      \"licenseId\": \"LicenseRef-proprietary\",\n"
         "      \"extractedText\": \"No licence has been chosen yet; all rights reserved.\"\n"
         "    }\n  ],\n"
         "  \"packages\": [\n${packages}\n  ],\n"
         "  \"files\": [\n${file_entries}\n  ],\n"
         "  \"relationships\": [\n${relationships}\n  ]\n}\n")
    file(COPY "${staging}/${name}.spdx.json" DESTINATION "${root}/${destination}"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(REMOVE_RECURSE "${staging}")
endfunction()
