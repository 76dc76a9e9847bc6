# The unit tests of the native Windows build, run under Wine (or on Windows). GoogleTest is
# built from Debian's source package with the same cross compiler. The tests whose support
# needs POSIX processes, sockets, OpenSSL, poppler or msgfmt, that read the Linux build's manual
# pages, or that state the Linux path rules, stay on the Linux build; tests/win/ states the
# Windows rules. One executable keeps the cross link short.
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(linux_only_tests
  cot/http_reply_test.cpp cot/service_sandbox_test.cpp cot/service_exchange_test.cpp
  core/fault_handler_test.cpp core/run_settings_test.cpp receipt/pdf_path_test.cpp
  receipt/pdf_channel_test.cpp receipt/pdf_writer_test.cpp receipt/receipt_test.cpp
  util/message_catalogue_test.cpp app/manual_page_test.cpp)
file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
  app/*_test.cpp core/*_test.cpp cot/*_test.cpp input/*_test.cpp receipt/*_test.cpp util/*_test.cpp
  win/*_test.cpp platform/fault_text_test.cpp platform/secrets_test.cpp)
list(REMOVE_ITEM test_sources ${linux_only_tests})

add_library(zorpcot_testsupport STATIC
  support/fakes.cpp support/installation_file.cpp support/shipment_lines.cpp
  support/system_under_test.cpp support/temp_dir.cpp support/win/locked_file_win.cpp
  support/win/file_rules_win.cpp)
target_include_directories(zorpcot_testsupport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zorpcot_testsupport PUBLIC zorpcot_core gtest gmock)
add_dependencies(zorpcot_testsupport zorpcot_catalogues)
target_compile_definitions(zorpcot_testsupport PUBLIC ZORPCOT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  ZORPCOT_CATALOGUES="${PROJECT_BINARY_DIR}/locale/"
  ZORPCOT_BINARY="$<TARGET_FILE:zorpcot>")

add_executable(windows_unit_tests ${test_sources})
target_link_libraries(windows_unit_tests PRIVATE zorpcot_testsupport gtest_main)
# Listing the tests runs the exe under Wine: at test time, once a wineserver is running.
gtest_discover_tests(windows_unit_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
  PROPERTIES TIMEOUT 120)

# The launcher through which the end-to-end tests choose zorpcot.exe's temporary folder.
add_executable(with-temp win_tools/with_temp.cpp)
target_link_options(with-temp PRIVATE -static)
set_target_properties(with-temp PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
