# Real-mode DOS .COM programs with the machine's own g++ in 16-bit mode.
# The code runs in real mode on a 386 or later (32-bit registers through
# operand and address size prefixes).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(DOS_TARGET ON)

set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The stand-in for the missing 32-bit C library stub header (see there).
set(DOS_INCLUDE_FLAGS "-isystem ${CMAKE_CURRENT_LIST_DIR}/../platform/dos/include")
# -march=i386 and -mgeneral-regs-only keep SSE out: DOSBox's CPU has none.
set(DOS_CODE_FLAGS "-m16 -march=i386 -mgeneral-regs-only -Os -ffreestanding -fno-pic -fno-asynchronous-unwind-tables -fno-stack-protector -ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "${DOS_CODE_FLAGS} ${DOS_INCLUDE_FLAGS} -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-use-cxa-atexit -nostdlib")
set(CMAKE_ASM_FLAGS_INIT "-m16")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "")
