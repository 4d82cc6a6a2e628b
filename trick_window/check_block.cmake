# Checks that a build painted the committed description block.
#   cmake -DBLOCK=BUILD/trick_window/form1.description -P trick_window/check_block.cmake
# The committed SHA-256 (form1.description.sha256, next to this file) covers the whole
# block: the window's properties, its controls and every picture painted at build time.
set(committed_file ${CMAKE_CURRENT_LIST_DIR}/form1.description.sha256)
file(STRINGS ${committed_file} committed LIMIT_COUNT 1)
if(NOT committed MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "${committed_file} does not hold a SHA-256")
endif()
if(NOT EXISTS "${BLOCK}")
    message(FATAL_ERROR "no description block at ${BLOCK}")
endif()
file(SHA256 ${BLOCK} painted)
if(NOT painted STREQUAL committed)
    message(FATAL_ERROR
        "The description block differs from the committed one:\n"
        "  committed ${committed}  (${committed_file})\n"
        "  painted   ${painted}  (${BLOCK})\n"
        "After a deliberate change to a painter, look at the new pictures and commit the new hash:\n"
        "  cmake -E sha256sum ${BLOCK} | cut -d' ' -f1 > ${committed_file}")
endif()
message(STATUS "The description block is the committed one: ${painted}")
