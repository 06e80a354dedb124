# Installs the build into a fresh root as a package would (DESTDIR, prefix /usr).
# cmake -DBUILD_DIR=... -DROOT=... -P install_tree.cmake
file(REMOVE_RECURSE ${ROOT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${ROOT} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install into ${ROOT} failed: ${result}")
endif()
