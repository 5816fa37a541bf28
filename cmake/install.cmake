# Installing: the programs, a man page each and the sample issues, laid out
# by GNUInstallDirs (CMAKE_INSTALL_PREFIX, --prefix and DESTDIR are
# honoured):
#   cmake --install build --prefix /usr/local
# The Debian package is made from the same rules by debian/rules
# (dpkg-buildpackage -us -uc -b).
include(GNUInstallDirs)

# Every program that is installed, by its target; its command is the
# target's OUTPUT_NAME (else the target's name) and its man page
# man/COMMAND.1.in. A new program is one more name here.
set(WIRLO_PROGRAMS e-wirlo ewirlo wirlo-cli)

# The man pages name the installed samples directory and the version. The
# ones in the build tree (for the tests) name the configured prefix; the
# installed ones are made again at install time for the prefix installed
# into, which cmake --install --prefix may change after configuring.
set(WIRLO_SAMPLES_SUBDIR ${CMAKE_INSTALL_DATADIR}/wirlo/samples)
set(WIRLO_SAMPLES_DIR ${CMAKE_INSTALL_FULL_DATADIR}/wirlo/samples)
set(WIRLO_MAN_PAGES)
set(WIRLO_COMMANDS)
foreach(program ${WIRLO_PROGRAMS})
  get_target_property(command ${program} OUTPUT_NAME)
  if(NOT command)
    set(command ${program})
  endif()
  list(APPEND WIRLO_COMMANDS ${command})
  configure_file(${CMAKE_SOURCE_DIR}/man/${command}.1.in ${CMAKE_BINARY_DIR}/man/${command}.1 @ONLY)
  list(APPEND WIRLO_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${command}.1)
endforeach()

install(TARGETS ${WIRLO_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "
  set(PROJECT_VERSION ${PROJECT_VERSION})
  if(IS_ABSOLUTE \"${WIRLO_SAMPLES_SUBDIR}\")
    set(WIRLO_SAMPLES_DIR \"${WIRLO_SAMPLES_SUBDIR}\")
  else()
    set(WIRLO_SAMPLES_DIR \"\${CMAKE_INSTALL_PREFIX}/${WIRLO_SAMPLES_SUBDIR}\")
  endif()
  foreach(command ${WIRLO_COMMANDS})
    configure_file(${CMAKE_SOURCE_DIR}/man/\${command}.1.in
      ${CMAKE_BINARY_DIR}/man/installed/\${command}.1 @ONLY)
  endforeach()")
foreach(command ${WIRLO_COMMANDS})
  install(FILES ${CMAKE_BINARY_DIR}/man/installed/${command}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/ DESTINATION ${WIRLO_SAMPLES_SUBDIR}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/cli/wirlo.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME wirlo)
