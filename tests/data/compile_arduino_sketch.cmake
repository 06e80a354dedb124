# Generates the Arduino sketch for the demo module and builds it for one
# board with avr-g++, as the Arduino IDE does: "#include <Arduino.h>" in
# front of the sketch, compiled as C++ together with the core and the
# SoftwareSerial library, linked into an ELF image. Any error fails the test.
#
# -DGENERATOR -DDEMO -DDATA_DIR -DWORK_DIR -DCXX -DCC -DARDUINO_AVR -DMCU
# -DVARIANT -DBOARD_DEFINE
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run_checked what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
endfunction()

set(sketch ${WORK_DIR}/OrvaniDemo.ino)
run_checked("Generating the sketch" ${GENERATOR} ${DEMO} ${DATA_DIR} OrvaniArduino.ino.tpl ${sketch})
file(READ ${sketch} text)
# The demo module's commands must be in it, decoded ("ROOM1", stored ROOM^B).
foreach(expected "G1_LIGHTS_ON = 0" "G3_ROOM1 = 0" "case G2_TURN_LEFT:")
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The generated sketch lacks \"${expected}\":\n${text}")
  endif()
endforeach()
file(WRITE ${WORK_DIR}/OrvaniDemo.ino.cpp "#include <Arduino.h>\n#line 1 \"${sketch}\"\n${text}")

set(core ${ARDUINO_AVR}/cores/arduino)
set(library ${ARDUINO_AVR}/libraries/SoftwareSerial/src)
set(common_flags -mmcu=${MCU} -DF_CPU=16000000L -DARDUINO=10807 -D${BOARD_DEFINE} -DARDUINO_ARCH_AVR
  -Os -ffunction-sections -fdata-sections -I${core} -I${ARDUINO_AVR}/variants/${VARIANT} -I${library})
set(cxx_flags -std=gnu++11 -fpermissive -fno-exceptions -fno-threadsafe-statics)
# The core's WString.cpp uses the C99 DECIMAL_DIG in C++, which the newer
# compilers it was written for define there; the <float.h> of Debian's
# gcc-avr 5.4 defines it for C only.
set(core_cxx_flags -DDECIMAL_DIG=__DECIMAL_DIG__)

# The sketch is ours: no warnings either.
run_checked("Compiling the sketch" ${CXX} ${common_flags} ${cxx_flags} -Wall -Wextra -Werror
  -c ${WORK_DIR}/OrvaniDemo.ino.cpp -o ${WORK_DIR}/OrvaniDemo.o)

file(GLOB core_c ${core}/*.c)
file(GLOB core_cpp ${core}/*.cpp ${library}/*.cpp)
file(GLOB core_asm ${core}/*.S)
set(objects ${WORK_DIR}/OrvaniDemo.o)
foreach(source IN LISTS core_c core_cpp core_asm)
  get_filename_component(name ${source} NAME)
  set(object ${WORK_DIR}/core-${name}.o)
  if(source MATCHES "\\.c$")
    run_checked("Compiling ${name}" ${CC} ${common_flags} -std=gnu11 -c ${source} -o ${object})
  elseif(source MATCHES "\\.S$")
    run_checked("Assembling ${name}" ${CC} ${common_flags} -x assembler-with-cpp -c ${source} -o ${object})
  else()
    run_checked("Compiling ${name}" ${CXX} ${common_flags} ${cxx_flags} ${core_cxx_flags} -c ${source} -o ${object})
  endif()
  list(APPEND objects ${object})
endforeach()
run_checked("Linking" ${CC} -mmcu=${MCU} -Os -Wl,--gc-sections -o ${WORK_DIR}/OrvaniDemo.elf ${objects} -lm)
message(STATUS "Built ${WORK_DIR}/OrvaniDemo.elf for ${MCU}")
