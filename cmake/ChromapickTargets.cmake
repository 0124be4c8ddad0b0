# Shared target settings: warnings as errors everywhere, -Wconversion in the Qt-free core.
function(chromapick_warnings target)
    cmake_parse_arguments(ARG "CORE" "" "" ${ARGN})
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wfloat-conversion)
    # GCC 12 reports a false -Wrestrict inside std::string's operator+ at -O2 and above (GCC bug 105329).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(ARG_CORE)
        target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion)
    endif()
    set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ON)
endfunction()

# UI and platform targets: no implicit QString conversions, no Qt keyword macros.
function(chromapick_qt_defines target)
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
                                                 QT_NO_KEYWORDS QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()

# The core must never see Qt: refuse to configure when one of its sources includes a Qt header,
# and (in tests) prove that a Qt include does not even compile with the core's flags.
function(chromapick_check_qt_free target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE path)
        set(candidates "${path}")
        string(REGEX REPLACE "\\.cpp$" ".h" header "${path}")
        list(APPEND candidates "${header}")
        foreach(file IN LISTS candidates)
            if(EXISTS "${file}")
                file(STRINGS "${file}" qt_lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|qt6?/|Qt[A-Z])")
                if(qt_lines)
                    message(FATAL_ERROR "${file} includes Qt, but ${target} must stay free of Qt: ${qt_lines}")
                endif()
            endif()
        endforeach()
    endforeach()
    get_target_property(libs ${target} LINK_LIBRARIES)
    foreach(lib IN LISTS libs)
        if(lib MATCHES "^Qt")
            message(FATAL_ERROR "${target} must not link ${lib}")
        endif()
    endforeach()
endfunction()

# A module the program loads when it first needs it, built from `SOURCES` over the static `LIBRARY`, named
# lib<output>.so. Only its export is visible, so its copies of the core and of `LIBRARY` never stand in for the
# program's, and every symbol it needs is resolved at link time rather than at the first load (a sanitizer's run
# time comes with the program).
function(chromapick_add_module target output)
    cmake_parse_arguments(PARSE_ARGV 2 MODULE "" "LIBRARY" "SOURCES")
    add_library(${target} MODULE ${MODULE_SOURCES})
    target_link_libraries(${target} PRIVATE ${MODULE_LIBRARY})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output} CXX_VISIBILITY_PRESET hidden
                                               VISIBILITY_INLINES_HIDDEN ON AUTOMOC OFF)
    target_link_options(${target} PRIVATE -Wl,--as-needed)
    if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
    chromapick_qt_defines(${target})
    chromapick_warnings(${target})
endfunction()
