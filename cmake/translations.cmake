# The help's message catalogues, compiled by msgfmt from po/<language>.po into
# locale/<language>/LC_MESSAGES/zorpcot.mo beside the program (where a build runs it from), and
# on Linux the manual page of each language of po/man/, translated by po4a from
# docs/zorpcot.1.in. The installation puts the catalogues in share/locale/ (Linux; the program
# finds them from its bin/ folder) and the manual pages in the man folder of their language.
set(ZORPCOT_LANGUAGES es)
find_program(MSGFMT msgfmt REQUIRED)
set(catalogues "")
foreach(language ${ZORPCOT_LANGUAGES})
  set(folder ${PROJECT_BINARY_DIR}/locale/${language}/LC_MESSAGES)
  add_custom_command(OUTPUT ${folder}/zorpcot.mo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${MSGFMT} --check -o ${folder}/zorpcot.mo ${PROJECT_SOURCE_DIR}/po/${language}.po
    DEPENDS ${PROJECT_SOURCE_DIR}/po/${language}.po VERBATIM)
  list(APPEND catalogues ${folder}/zorpcot.mo)
  if(NOT WIN32)
    install(FILES ${folder}/zorpcot.mo DESTINATION share/locale/${language}/LC_MESSAGES)
  endif()
endforeach()
add_custom_target(zorpcot_catalogues ALL DEPENDS ${catalogues})
add_dependencies(zorpcot zorpcot_catalogues)

if(NOT WIN32)
  find_program(PO4A_TRANSLATE po4a-translate REQUIRED)
  set(pages "")
  foreach(language ${ZORPCOT_LANGUAGES})
    set(page ${PROJECT_BINARY_DIR}/man/${language}/zorpcot.1)
    # Every paragraph translated (-k 100): a page left partly in English is not installed.
    add_custom_command(OUTPUT ${page}.in
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man/${language}
      COMMAND ${PO4A_TRANSLATE} --format man --master-charset UTF-8 --localized-charset UTF-8
        --keep 100 --master ${PROJECT_SOURCE_DIR}/docs/zorpcot.1.in
        --po ${PROJECT_SOURCE_DIR}/po/man/${language}.po --localized ${page}.in
      DEPENDS ${PROJECT_SOURCE_DIR}/docs/zorpcot.1.in ${PROJECT_SOURCE_DIR}/po/man/${language}.po
      VERBATIM)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -DIN=${page}.in -DOUT=${page} -DPROJECT_VERSION=${PROJECT_VERSION}
        -P ${PROJECT_SOURCE_DIR}/cmake/manual-page.cmake
      DEPENDS ${page}.in ${PROJECT_SOURCE_DIR}/cmake/manual-page.cmake VERBATIM)
    list(APPEND pages ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}/man1)
  endforeach()
  add_custom_target(zorpcot_manuals ALL DEPENDS ${pages})
endif()
