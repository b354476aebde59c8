# Run at build time: makes the program folder's Layouts folder and copies the
# shipped data beside the executables. file(COPY) keeps timestamps and skips
# files that are already there unchanged, so generated index files and caches
# beside the models survive.
file(MAKE_DIRECTORY ${DESTINATION}/Layouts)
if(IS_DIRECTORY ${SOURCE})
    file(COPY ${SOURCE}/ DESTINATION ${DESTINATION})

    # The library indexes list the models file by file and the names each
    # file defines: once a shipped file is added, moved or removed, or a model
    # file is changed, they are stale, and the next start scans again.
    file(GLOB_RECURSE shipped RELATIVE ${SOURCE} ${SOURCE}/*)
    list(SORT shipped)
    set(listing "")
    foreach(name IN LISTS shipped)
        string(APPEND listing "${name}")
        if(name MATCHES "\\.(stk|stc|sig|stt)$")
            file(TIMESTAMP "${SOURCE}/${name}" written "%Y%m%d%H%M%S" UTC)
            string(APPEND listing " ${written}")
        endif()
        string(APPEND listing "\n")
    endforeach()
    set(manifest ${DESTINATION}/.shipped-files)
    set(previous "")
    if(EXISTS ${manifest})
        file(READ ${manifest} previous)
    endif()
    if(NOT listing STREQUAL previous)
        file(REMOVE "${DESTINATION}/Stock Index" "${DESTINATION}/Scenery Index")
        file(WRITE ${manifest} "${listing}")
    endif()
endif()
