# Installs the built libraries into a fresh prefix and builds the outside example against it,
# once through find_package(Orvex) and once through pkg-config, runs both and checks what they
# print and the picture they save. Nothing of the library is compiled again: the install copies
# what the build made.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... [-DCXX=...] [-DLAUNCHER=ccache]
#         [-DEXTRA_FLAGS=...] -P TestConsumer.cmake
cmake_minimum_required(VERSION 3.25)
foreach(v BUILD_DIR SOURCE_DIR WORK_DIR CXX)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "TestConsumer.cmake needs -D${v}=...")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/PrivateHeaders.cmake)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${prefix})
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# The installed headers stand on their own: no internal header, and every orvex/ include of an
# installed header names an installed header.
file(GLOB_RECURSE installed RELATIVE ${prefix}/include/orvex ${prefix}/include/orvex/*.h)
if(NOT installed)
  message(FATAL_ERROR "no headers installed under ${prefix}/include/orvex")
endif()
foreach(h IN LISTS installed)
  if(h MATCHES "${OX_PRIVATE_HEADER_REGEX}")
    message(FATAL_ERROR "internal header installed: ${h}")
  endif()
  file(STRINGS ${prefix}/include/orvex/${h} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]orvex/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"<]*[\"<]orvex/([^\">]*)[\">].*$" "\\1" inc "${line}")
    if(NOT EXISTS ${prefix}/include/orvex/${inc})
      message(FATAL_ERROR "installed header ${h} includes orvex/${inc}, which is not installed")
    endif()
  endforeach()
endforeach()

set(example ${SOURCE_DIR}/examples/sqlite_grid)
set(launcher "")
if(LAUNCHER)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
run("configuring the example" ${CMAKE_COMMAND} -S ${example} -B ${WORK_DIR}/cmake-build -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}" ${launcher})
run("building the example" ${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)

file(GLOB_RECURSE pc_file ${prefix}/*/orvex.pc)
if(NOT pc_file)
  message(FATAL_ERROR "orvex.pc not installed under ${prefix}")
endif()
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run("pkg-config" pkg-config --cflags --libs orvex)
string(STRIP "${run_output}" pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
file(MAKE_DIRECTORY ${WORK_DIR}/pc-build)
run("building the example with pkg-config" ${LAUNCHER} ${CXX} -std=c++20 -O1 ${extra} ${example}/main.cpp
    -o ${WORK_DIR}/pc-build/orvex_sqlite_grid ${pc_flags})

# Sorted by price, highest first, and only the rows with qty > 5.
set(expected_rows "6 Fig 9\n1 Apple 12\n4 Damson 7\n3 Cherry 40\n")
foreach(kind cmake pc)
  set(png ${WORK_DIR}/${kind}.png)
  file(REMOVE ${png})
  run("the ${kind}-built example" ${WORK_DIR}/${kind}-build/orvex_sqlite_grid ${WORK_DIR}/${kind}.db ${png})
  if(NOT run_output MATCHES "^([0-9]+) x ([0-9]+), 4 records\n(.*)$")
    message(FATAL_ERROR "the ${kind}-built example printed:\n${run_output}")
  endif()
  set(width ${CMAKE_MATCH_1})
  set(height ${CMAKE_MATCH_2})
  if(NOT CMAKE_MATCH_3 STREQUAL expected_rows)
    message(FATAL_ERROR "the ${kind}-built example showed\n${CMAKE_MATCH_3}instead of\n${expected_rows}")
  endif()
  # A PNG signature, then the IHDR chunk with the size the grid had.
  file(READ ${png} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 signature)
  string(SUBSTRING "${head}" 32 8 w)
  string(SUBSTRING "${head}" 40 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT w EQUAL width OR NOT h EQUAL height)
    message(FATAL_ERROR "${png} is not a ${width} x ${height} PNG (${head})")
  endif()
endforeach()
