# Builds the probe target that includes a Qt header with the core's flags, and passes only when that build
# fails because the compiler cannot find the header; any other failure or a successful build is an error.
# Usage: cmake -DBUILD_DIR=... -DTARGET=... -DHEADER=QString -P expect_qt_include_refused.cmake
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
    message(FATAL_ERROR "${TARGET} built, so the core's flags reach Qt's headers:\n${output}")
endif()
# GCC: "fatal error: QString: No such file or directory"; Clang: "fatal error: 'QString' file not found".
if(NOT output MATCHES "${HEADER}: No such file or directory|'${HEADER}' file not found")
    message(FATAL_ERROR "${TARGET} failed, but not for want of <${HEADER}>:\n${output}")
endif()
message(STATUS "<${HEADER}> is out of the core's reach")
