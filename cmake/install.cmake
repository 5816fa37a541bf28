# Installing and packaging: the two programs, a man page each and the sample
# issues, laid out by GNUInstallDirs (CMAKE_INSTALL_PREFIX and DESTDIR are
# honoured), and a Debian package of the same files made by CPack:
#   cmake --install build --prefix /usr/local
#   cmake -S . -B build -DCMAKE_INSTALL_PREFIX=/usr && cmake --build build && (cd build && cpack)
# The package installs under CMAKE_INSTALL_PREFIX, the prefix the man pages
# were configured with.
include(GNUInstallDirs)

set(WIRLO_SAMPLES_DIR ${CMAKE_INSTALL_FULL_DATADIR}/wirlo/samples)
set(WIRLO_MAN_PAGES)
foreach(page e-wirlo ewirlo)
  # The man pages name the installed samples directory.
  configure_file(${CMAKE_SOURCE_DIR}/man/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  list(APPEND WIRLO_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page}.1)
endforeach()

install(TARGETS e-wirlo ewirlo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${WIRLO_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/wirlo/samples
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wirlo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode readers of the ZEK reader forum (E-WIRLO and EWIRLO)")
set(CPACK_PACKAGE_DESCRIPTION
  "Full-screen, keyboard-driven readers for the reader forum of the magazine ZEK, whose issues\
 come as dBASE III pairs (.DBF records, .DBT memo texts). e-wirlo holds up to 16 issues at once\
 and follows question and answer chains across them; ewirlo is the single-issue edition.")
set(CPACK_PACKAGE_CONTACT "E-WIRLO developers <wirlo@localhost>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The run-time dependencies (libncursesw6, libtinfo6, the C and C++
# libraries) are read off the programs by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ncurses-term")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
include(CPack)
