# The installation (make install, the Debian packages). It can move as a whole: zorpcot finds
# its desktop module and the form pictures relative to its own folder, so the layout below bin/
# is fixed (bin/zorpcot, lib/zorpcot/zorpcot-desktop.so, share/zorpcot/); the man page and the
# documentation go where the GNU folders say.
include(GNUInstallDirs)
install(TARGETS zorpcot RUNTIME DESTINATION bin)
install(TARGETS zorpcot_desktop LIBRARY DESTINATION lib/zorpcot)
install(FILES examples/COTARBA.JPG examples/COTAGIP.JPG examples/COTMENDOZA.JPG
        DESTINATION share/zorpcot)
configure_file(docs/zorpcot.1.in zorpcot.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zorpcot.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md zorpcot.conf.example DESTINATION ${CMAKE_INSTALL_DOCDIR})
