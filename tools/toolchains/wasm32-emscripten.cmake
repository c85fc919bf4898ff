# WebAssembly, built with Debian's emscripten (QROOT_WITH_WEB=1 sh
# tools/install-dependencies) and run under the machine's node, which CTest and
# the program's tests use as the emulator.
#
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=tools/toolchains/wasm32-emscripten.cmake
#
# Not through emcmake, which gives node a flag for threads that Node 20 no
# longer takes.
find_program(qroot_em_config em-config REQUIRED)
execute_process(COMMAND ${qroot_em_config} EMSCRIPTEN_ROOT OUTPUT_VARIABLE qroot_emscripten_root
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
find_program(qroot_node node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${qroot_node} CACHE FILEPATH "node, which runs what is built")
include(${qroot_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)

# Exceptions are off in emscripten's default build: without -fexceptions no
# catch takes anything. Emscripten's JavaScript exceptions, not the wasm ones,
# which binaryen 108 cannot combine with Asyncify.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

# Emscripten's JavaScript optimiser needs Debian's acorn, in Debian's folder of
# node modules, where a node not from Debian does not look by itself.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
