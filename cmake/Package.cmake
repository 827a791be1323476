# The library as a package: `cmake --install` puts the layer libraries, their public headers
# under include/orvex/<layer>/, a CMake package config (find_package(Orvex) gives Orvex::core,
# Orvex::db, ... with their dependencies) and a pkg-config file in place. Internal headers stay
# behind (cmake/PrivateHeaders.cmake).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/PrivateHeaders.cmake)

# Target, exported name, and the folder of its headers below src/. Lowest layer first.
set(OX_PACKAGE_LAYERS
  ox_core core platform/core
  ox_db db platform/db
  ox_data data data
  ox_drivers drivers data/drivers
  ox_axis axis grids
  ox_i18n i18n i18n
  ox_impexp impexp impexp
  ox_workbook workbook impexp/workbook
  ox_gui gui platform/gui
  ox_grids grids grids
  ox_dbgrid dbgrid dbgrid
  ox_editors editors editors
  ox_gridexport gridexport impexp/grid)

# Headers of ox_axis; the rest of grids/ goes with ox_grids.
set(OX_AXIS_HEADERS grids/GridAxisDataOx.h grids/AxisRolCelsOx.h grids/GridTypesOx.h)

set(OX_PACKAGE_TARGETS "")
set(OX_PACKAGE_HEADERS "")
set(OX_PC_LIBS "")
list(LENGTH OX_PACKAGE_LAYERS _n)
math(EXPR _last "${_n} - 1")
foreach(i RANGE 0 ${_last} 3)
  math(EXPR j "${i} + 1")
  math(EXPR k "${i} + 2")
  list(GET OX_PACKAGE_LAYERS ${i} target)
  list(GET OX_PACKAGE_LAYERS ${j} name)
  list(GET OX_PACKAGE_LAYERS ${k} dir)
  if(NOT TARGET ${target})
    continue()
  endif()
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  add_library(Orvex::${name} ALIAS ${target})
  list(APPEND OX_PACKAGE_TARGETS ${target})
  list(PREPEND OX_PC_LIBS -l${target})
  if(target STREQUAL "ox_axis")
    set(headers ${OX_AXIS_HEADERS})
  else()
    file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR}/src CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.h)
    if(target STREQUAL "ox_grids")
      list(REMOVE_ITEM headers ${OX_AXIS_HEADERS})
    endif()
  endif()
  foreach(h IN LISTS headers)
    if(NOT h MATCHES "${OX_PRIVATE_HEADER_REGEX}")
      list(APPEND OX_PACKAGE_HEADERS ${h})
    endif()
  endforeach()
endforeach()

# Every layer reaches ox_core, so its install include folder serves them all.
target_include_directories(ox_core PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

# The headers are a component of their own: `cmake --install build --component headers` needs
# nothing built (./run docs documents exactly that tree).
install(TARGETS ${OX_PACKAGE_TARGETS} EXPORT OrvexTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libraries
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libraries)
foreach(h IN LISTS OX_PACKAGE_HEADERS)
  get_filename_component(sub ${h} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/src/${h} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvex/${sub} COMPONENT headers)
endforeach()

set(OX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvex)
install(EXPORT OrvexTargets NAMESPACE Orvex:: FILE OrvexTargets.cmake DESTINATION ${OX_CMAKE_DIR} COMPONENT libraries)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/OrvexConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/OrvexConfig.cmake INSTALL_DESTINATION ${OX_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/OrvexConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/OrvexConfig.cmake ${PROJECT_BINARY_DIR}/package/OrvexConfigVersion.cmake
  DESTINATION ${OX_CMAKE_DIR} COMPONENT libraries)

# pkg-config: one module for the whole library, its prefix found from where the file lies so
# an installed tree can move. The libraries are static: what they need comes through Requires.
set(OX_PC_REQUIRES "icu-uc icu-i18n sqlite3 libpq minizip zlib")
if(OX_BUILD_GUI)
  string(APPEND OX_PC_REQUIRES " Qt6Widgets Qt6Gui Qt6Core")
endif()
list(JOIN OX_PC_LIBS " " OX_PC_LIBS)
file(RELATIVE_PATH OX_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
string(REGEX REPLACE "/$" "" OX_PC_TO_PREFIX "${OX_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/orvex.pc.in ${PROJECT_BINARY_DIR}/package/orvex.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/orvex.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT libraries)
