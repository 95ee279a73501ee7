# Run in the browser build DIR after every build: files.json gives the size
# of each file the page loads (the loading message counts them all), and
# every file the server hands out gets a gzip copy beside it (NAME.gz, made
# again only when NAME is newer), which web/serve.py sends to browsers that
# take gzip.
cmake_minimum_required(VERSION 3.20)
set(sizes)
foreach(f gravonite.js gravonite.wasm gravonite.data)
  file(SIZE ${DIR}/${f} n)
  list(APPEND sizes "\"${f}\": ${n}")
endforeach()
list(JOIN sizes ", " joined)
set(json "{${joined}}\n")
set(old "")
if(EXISTS ${DIR}/files.json)
  file(READ ${DIR}/files.json old)
endif()
if(NOT old STREQUAL json)
  file(WRITE ${DIR}/files.json "${json}")
endif()
foreach(f index.html sw.js manifest.webmanifest files.json gravonite.js gravonite.wasm gravonite.data)
  if(NOT EXISTS ${DIR}/${f}.gz OR ${DIR}/${f} IS_NEWER_THAN ${DIR}/${f}.gz)
    execute_process(COMMAND ${GZIP} -9 -n -k -f ${DIR}/${f} RESULT_VARIABLE r)
    if(NOT r EQUAL 0)
      message(FATAL_ERROR "gzip ${f} failed")
    endif()
  endif()
endforeach()
