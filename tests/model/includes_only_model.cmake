# Fails when a file of model/ includes a header of the program from outside
# model/ (the model must build and link on its own). Standard headers, in
# angle brackets, are not the program's and pass.
file(GLOB sources ${MODEL_DIR}/*.h ${MODEL_DIR}/*.cpp)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "\"model/")
      get_filename_component(name ${source} NAME)
      string(APPEND found "  ${name}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "model/ includes from outside model/:\n${found}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files of model/ include only model/")
