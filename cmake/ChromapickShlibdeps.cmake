# Run by cpack once the files are staged: the Depends of the libraries that the package's ELF files link,
# from dpkg-shlibdeps. CPack's own run of it also makes the maintainer scripts call ldconfig for any library
# under usr/lib, which our private folder does not need.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
find_program(CHROMAPICK_SHLIBDEPS dpkg-shlibdeps REQUIRED)

file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
set(elf_files "")
foreach(path IN LISTS staged)
    if(NOT IS_SYMLINK "${path}")
        file(READ "${path}" magic LIMIT 4 HEX)
        if(magic STREQUAL "7f454c46")
            list(APPEND elf_files "${path}")
        endif()
    endif()
endforeach()
if(NOT elf_files)
    message(FATAL_ERROR "no ELF file staged under ${CPACK_TEMPORARY_DIRECTORY}")
endif()

# dpkg-shlibdeps wants a debian/control in its working folder; an empty one will do.
set(work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(WRITE "${work}/debian/control" "")
execute_process(COMMAND "${CHROMAPICK_SHLIBDEPS}" --ignore-missing-info -O ${elf_files}
                WORKING_DIRECTORY "${work}"
                RESULT_VARIABLE status
                OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT output MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps failed (${status}):\n${errors}${output}")
endif()
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
