# Run at build time: makes the program folder's Layouts folder and copies the
# shipped data beside the executables. file(COPY) keeps timestamps and skips
# files that are already there unchanged, so generated index files and caches
# beside the models survive.
file(MAKE_DIRECTORY ${DESTINATION}/Layouts)
if(IS_DIRECTORY ${SOURCE})
    file(COPY ${SOURCE}/ DESTINATION ${DESTINATION})
endif()
