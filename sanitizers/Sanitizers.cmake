# Builds for finding memory and undefined-behaviour faults; the shipped
# program is built without them. scripts/sanitize.sh configures both.
#   ZOLVIN_SANITIZE  everything (program, tests) with AddressSanitizer and
#                    UndefinedBehaviorSanitizer
#   ZOLVIN_FUZZ      also the fuzz target in fuzz/ (clang's libFuzzer); the
#                    libraries it links get coverage for it as well
option(ZOLVIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ZOLVIN_FUZZ "Build the fuzz target too (clang only)" OFF)

if(ZOLVIN_SANITIZE OR ZOLVIN_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
if(ZOLVIN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "ZOLVIN_FUZZ needs clang (libFuzzer)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
