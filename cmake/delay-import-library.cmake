# Makes the delay-import library of a system DLL from the names its import library lists, so
# that zorpcot.exe loads the DLL at the first call of one of its functions instead of at start.
# Usage: cmake -DNM=... -DDLLTOOL=... -DDLL=<name> -DIMPORT_LIBRARY=<lib*.a> -DOUTPUT=<lib*.a>
#              -P delay-import-library.cmake
execute_process(COMMAND ${NM} ${IMPORT_LIBRARY} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL " I __imp_[A-Za-z0-9_@]+" imports "${symbols}")
list(TRANSFORM imports REPLACE " I __imp_" "")
list(REMOVE_DUPLICATES imports)
list(JOIN imports "\n" names)
file(WRITE ${OUTPUT}.def "LIBRARY ${DLL}.dll\nEXPORTS\n${names}\n")
execute_process(
  COMMAND ${DLLTOOL} --input-def ${OUTPUT}.def --output-delaylib ${OUTPUT} --dllname ${DLL}.dll
  COMMAND_ERROR_IS_FATAL ANY)
