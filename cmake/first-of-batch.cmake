# Fails unless each unity batch of a library begins with the source that the sources-alone check
# leaves out for it (cmake/LumoraTargets.cmake): UNITY_DIR holds the batches, FIRSTS lists
# "<batch>|<source>" pairs.
foreach(pair IN LISTS FIRSTS)
  string(FIND "${pair}" "|" bar)
  string(SUBSTRING "${pair}" 0 ${bar} batch)
  math(EXPR start "${bar} + 1")
  string(SUBSTRING "${pair}" ${start} -1 source)
  set(unity "${UNITY_DIR}/unity_${batch}_cxx.cxx")
  if(NOT EXISTS "${unity}")
    message(FATAL_ERROR "sources alone: no batch ${unity}, which should begin with ${source}")
  endif()
  file(STRINGS "${unity}" includes REGEX "^#include \"")
  list(GET includes 0 first)
  if(NOT first STREQUAL "#include \"${source}\"")
    message(FATAL_ERROR "sources alone: ${unity} begins with ${first}, not with ${source}, which is left out of the check")
  endif()
endforeach()
