add_library(game_warnings INTERFACE)
target_compile_options(game_warnings INTERFACE -Wall -Wextra)
# g++ 12 at -O2 reports overlapping copies inside libstdc++'s `"text" + std::string` (GCC bug 105651),
# which no code of ours does; the check stays on for other compilers.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(game_warnings INTERFACE -Wno-restrict)
endif()
if(GAME_WERROR)
    target_compile_options(game_warnings INTERFACE -Werror)
endif()

if(GAME_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(GAME_SANITIZE_THREADS)
    if(GAME_SANITIZE)
        message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
    endif()
    # asio's handlers use fences, which the sanitiser does not model; g++ warns at each (-Wtsan). The
    # handlers also synchronise through the io_context's mutexes, which it does see.
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
    add_link_options(-fsanitize=thread)
endif()
