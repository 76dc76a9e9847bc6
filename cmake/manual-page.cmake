# A translated manual page with the project's version filled in, as configure_file does for
# the English one: cmake -DIN=... -DOUT=... -DPROJECT_VERSION=... -P manual-page.cmake
configure_file(${IN} ${OUT} @ONLY)
