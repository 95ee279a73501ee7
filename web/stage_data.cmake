# Copies the shipped data from the native data directory FROM into TO: the
# pictures, the samples, game.cfg, the numbered standard levels and the
# shipped two-player level custom/duo.gvc and the levels' titles (of both
# folders), as the
# installed game has them. A player's own files left in FROM (a saved level,
# keyboard.dat) stay out. STAMP is touched only when TO changed, so the page's
# data is packed again only then.
cmake_minimum_required(VERSION 3.20)
file(GLOB_RECURSE found RELATIVE ${FROM} ${FROM}/*)
set(changed OFF)
set(wanted)
foreach(f ${found})
  get_filename_component(name ${f} NAME)
  if(name MATCHES "\\.(vgi|raw)$" OR name STREQUAL "game.cfg" OR name MATCHES "^[0-9][^/]*\\.gvc$"
     OR f STREQUAL "custom/duo.gvc" OR f STREQUAL "levels/titles.txt"
     OR f STREQUAL "custom/titles.txt")
    list(APPEND wanted ${f})
    if(NOT EXISTS ${TO}/${f})
      set(changed ON)
    else()
      file(SHA256 ${FROM}/${f} a)
      file(SHA256 ${TO}/${f} b)
      if(NOT a STREQUAL b)
        set(changed ON)
      endif()
    endif()
  endif()
endforeach()
file(GLOB_RECURSE present RELATIVE ${TO} ${TO}/*)
foreach(f ${present})
  if(NOT f IN_LIST wanted)
    file(REMOVE ${TO}/${f})
    set(changed ON)
  endif()
endforeach()
if(changed OR NOT EXISTS ${STAMP})
  foreach(f ${wanted})
    get_filename_component(dir ${f} DIRECTORY)
    file(COPY ${FROM}/${f} DESTINATION ${TO}/${dir})
  endforeach()
  file(TOUCH ${STAMP})
endif()
