# The core's folders, each a library that links what it may use, lowest first: a folder that
# includes a header of one it may not use fails the configuration.
set(TAVELIN_MODULES text os copy i18n romanize settings formats conversion)

# tavelin_module(NAME [DEPENDS module...] [SOURCES file...] [POSIX file...] [LINUX file...]
#                [WINDOWS file...]): the library tavelin_NAME of the folder NAME; POSIX and LINUX
# files are built for Linux, WINDOWS files for Windows.
function(tavelin_module name)
    cmake_parse_arguments(M "" "" "DEPENDS;SOURCES;POSIX;LINUX;WINDOWS" ${ARGN})
    add_library(tavelin_${name} STATIC ${M_SOURCES})
    if(WIN32)
        target_sources(tavelin_${name} PRIVATE ${M_WINDOWS})
    else()
        target_sources(tavelin_${name} PRIVATE ${M_POSIX} ${M_LINUX})
    endif()
    target_include_directories(tavelin_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    foreach(dependency IN LISTS M_DEPENDS)
        target_link_libraries(tavelin_${name} PUBLIC tavelin_${dependency})
    endforeach()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.inc)
    foreach(file IN LISTS files)
        file(STRINGS ${file} includes REGEX "^#include \"[a-z0-9_]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"([a-z0-9_]+)/.*" "\\1" used "${line}")
            if(used IN_LIST TAVELIN_MODULES AND NOT used STREQUAL name
               AND NOT used IN_LIST M_DEPENDS)
                message(FATAL_ERROR "${file}: ${name}/ may not include ${used}/ "
                                    "(it may use: ${M_DEPENDS})")
            endif()
        endforeach()
    endforeach()
endfunction()
