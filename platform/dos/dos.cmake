# The .COM programs. Each is linked from the portable logic, the DOS services
# and the start-up code with platform/dos/com.ld into a flat image at 0x100.
enable_language(ASM)
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
add_compile_options(-Wall -Wextra -Wshadow -Werror)

# Size: each .COM program must fit in its one segment beside its buffers.
# (Set here, not in the toolchain file's first flags, which CMake keeps in
# its cache: a change here reaches build folders configured before it.)
# - Link-time optimisation compiles each program as one unit: functions used
#   once are inlined, and every function the assembly does not call gets
#   its arguments in registers. The assembly's own entry points keep the
#   usual convention (arguments on the stack, caller pops), so the .S files
#   are unaffected.
# - No frame pointer, and the stack aligned to 4 bytes rather than 16: no
#   SSE, so nothing needs more, and each call saves its adjustments.
# - Data aligned only as the ABI requires (not padded to 32 bytes).
# - No jump tables: their entries are 32-bit addresses in 16-bit code.
# - No "expensive optimisations": what they gain in speed they pay for in
#   size here.
# - Tuned as for a processor that stalls on partial registers: 8- and 16-bit
#   values are then moved as such. Otherwise g++ widens those moves to
#   32 bits, which in 16-bit code costs an operand size prefix and a
#   4-byte immediate.
# - -Oz (after the toolchain's -Os, so it wins): shorter instruction forms
#   even where they take longer; no slower under DOSBox where measured.
set(DOS_SIZE_OPTIONS -flto -fomit-frame-pointer -mpreferred-stack-boundary=2 -malign-data=abi -fno-jump-tables
    -fno-expensive-optimizations -mtune-ctrl=partial_reg_stall -Oz)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${DOS_SIZE_OPTIONS}>")
add_link_options(${DOS_SIZE_OPTIONS})

set(LINKER_SCRIPT ${CMAKE_SOURCE_DIR}/platform/dos/com.ld)
# Linked as ELF so that --gc-sections drops what no program uses; the flat
# image DOS loads is copied out of it after the link. The compiler driver
# runs the linker, so that the link-time optimisation takes place; it adds
# no start-up files and no libraries.
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> <FLAGS> <LINK_FLAGS> -nostdlib -nostartfiles -static -Wl,-m,elf_i386,-T,${LINKER_SCRIPT},--gc-sections,--no-warn-rwx-segments,--build-id=none,-Map=<TARGET>.map -o <TARGET> <OBJECTS> <LINK_LIBRARIES>")

# The logic's sources come from cmake/sources.cmake; the DOS services are
# these.
set(DOS_SOURCES
    break.cpp
    break_entry.S
    critical_entry.S
    critical_error.cpp
    dos_memory.cpp
    files.cpp
    keyboard.cpp
    libc.cpp
    memory_block.cpp
    ports.cpp
    process.cpp
    ticks.cpp
    video.cpp)
list(TRANSFORM DOS_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/platform/dos/)
list(APPEND DOS_SOURCES ${CMAKE_SOURCE_DIR}/platform/dos_memory.cpp)

# The link-time optimisation (see above) sees each program
# whole, so the callers of each small service (a byte of far memory, a port)
# save only the registers it changes.
add_library(dos_runtime OBJECT ${COMMON_SOURCES} ${DOS_SOURCES})
target_include_directories(dos_runtime PUBLIC ${CMAKE_SOURCE_DIR})
# The start-up code on its own, so that test programs can link a variant.
set(DOS_START ${CMAKE_SOURCE_DIR}/platform/dos/start.S)
add_library(dos_start OBJECT ${DOS_START})

# The .COM files hold their programs packed (platform/dos/com_pack.h): the
# start-up code unpacks them in place. The packer is a tool for the build
# machine, built with the same compiler without the 16-bit flags.
option(DOS_PACK_PROGRAMS "Write the .COM programs packed" ON)
set(COM_PACKER ${CMAKE_BINARY_DIR}/com_packer)
set(COM_PACKER_SOURCES ${CMAKE_SOURCE_DIR}/platform/dos/com_packer.cpp ${CMAKE_SOURCE_DIR}/platform/dos/com_pack.cpp)
add_custom_command(OUTPUT ${COM_PACKER}
  COMMAND ${CMAKE_CXX_COMPILER} -std=c++17 -O2 -Wall -Wextra -Wshadow -Werror -I${CMAKE_SOURCE_DIR}
          -o ${COM_PACKER} ${COM_PACKER_SOURCES}
  DEPENDS ${COM_PACKER_SOURCES} ${CMAKE_SOURCE_DIR}/platform/dos/com_pack.h
  COMMENT "com_packer" VERBATIM)
add_custom_target(com_packer_tool DEPENDS ${COM_PACKER})

# add_com_program(NAME sources...): NAME.COM from the sources, the runtime
# and the start-up code (the object library START_LIBRARY, dos_start unless
# the caller sets another). NAME.elf is the program as it runs.
function(add_com_program name)
  if(NOT START_LIBRARY)
    set(START_LIBRARY dos_start)
  endif()
  add_executable(${name} ${ARGN} $<TARGET_OBJECTS:${START_LIBRARY}> $<TARGET_OBJECTS:dos_runtime>)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set(com ${CMAKE_BINARY_DIR}/${name}.COM)
  if(DOS_PACK_PROGRAMS)
    add_dependencies(${name} com_packer_tool)
    set_target_properties(${name} PROPERTIES SUFFIX ".elf" LINK_DEPENDS "${LINKER_SCRIPT};${COM_PACKER}")
    set(image ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/image.bin)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND objcopy -O binary $<TARGET_FILE:${name}> ${image}
      COMMAND ${COM_PACKER} $<TARGET_FILE:${name}> ${image} ${com}
      COMMENT "${name}.COM" VERBATIM)
  else()
    set_target_properties(${name} PROPERTIES SUFFIX ".elf" LINK_DEPENDS ${LINKER_SCRIPT})
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND objcopy -O binary $<TARGET_FILE:${name}> ${com}
      COMMENT "${name}.COM" VERBATIM)
  endif()
endfunction()

add_com_program(TOLO ${VIEWER_SOURCES} ${CMAKE_SOURCE_DIR}/platform/dos/tolo_main.cpp)
add_com_program(ROUTEL ${PATHSET_SOURCES} ${CMAKE_SOURCE_DIR}/platform/dos/routel_main.cpp)

# TOLONIX.COM: TOLO.COM without its line index (End and seeks scan the whole
# way), for the DOS figures of the benchmark (bench/dos_end.py).
set(VIEWER_SOURCES_WITHOUT_INDEX ${VIEWER_SOURCES})
list(REMOVE_ITEM VIEWER_SOURCES_WITHOUT_INDEX ${CMAKE_SOURCE_DIR}/viewer/engine/line_index.cpp)
add_com_program(TOLONIX ${VIEWER_SOURCES_WITHOUT_INDEX} ${CMAKE_SOURCE_DIR}/bench/dos/no_line_index.cpp
                ${CMAKE_SOURCE_DIR}/platform/dos/tolo_main.cpp)

# Programs that exist only for the DOSBox and FreeDOS tests and the DOS
# benchmark. Their own files share variables with assembly written in them,
# which the link-time optimiser does not see (it would drop those
# variables): compiled without it.
function(add_dos_probe name)
  string(TOUPPER ${name} program)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/dos/${name}.cpp PROPERTIES COMPILE_OPTIONS -fno-lto)
  add_com_program(${program} ${CMAKE_SOURCE_DIR}/tests/dos/${name}.cpp ${VIEWER_SOURCES} ${PATHSET_SOURCES})
endfunction()
# KEYFEED.COM types the keys of the DOSBox runs: the tests' and the DOS
# benchmark's (bench/dos_end.py), which builds without the tests.
add_dos_probe(keyfeed)

# The programs of the DOSBox and FreeDOS tests, where the tests are built
# (the top-level build passes BUILD_TESTING on as this).
option(BUILD_DOS_TEST_PROGRAMS "Build the DOS programs of the DOSBox and FreeDOS tests" ON)
if(BUILD_DOS_TEST_PROGRAMS)
  foreach(name brkgoon brkprobe brwsprob clobber envdump errprobe fprobe keyprobe scrprobe unpkprob)
    add_dos_probe(${name})
  endforeach()

  # ROUTEL.COM with start-up code that takes the processor for an 8086
  # (CPU8086.COM) or a 80286 (CPU286.COM): DOSBox emulates only 386s and later,
  # so these are how the refusal of older processors runs there.
  foreach(cpu 8086 80286)
    add_library(start_as_${cpu} OBJECT ${DOS_START})
    target_compile_definitions(start_as_${cpu} PRIVATE SIMULATE_${cpu})
    string(REPLACE "80286" "286" short ${cpu})
    set(START_LIBRARY start_as_${cpu})
    add_com_program(CPU${short} ${PATHSET_SOURCES} ${CMAKE_SOURCE_DIR}/platform/dos/routel_main.cpp)
    unset(START_LIBRARY)
  endforeach()
endif()
