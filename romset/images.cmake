# Included by romset/CMakeLists.txt and tests/fuzz/CMakeLists.txt: the rule that turns the
# image table's data file romset/images.tsv into romset_images.inc, and the folder sources.
set(ROMSET_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ROMSET_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/romset_generated)
set(ROMSET_IMAGES_INC ${ROMSET_GENERATED_DIR}/romset_images.inc)
add_custom_command(
  OUTPUT ${ROMSET_IMAGES_INC}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ROMSET_GENERATED_DIR}
  COMMAND ${CMAKE_COMMAND} -DIN=${ROMSET_DIR}/images.tsv -DOUT=${ROMSET_IMAGES_INC}
          -P ${ROMSET_DIR}/gen_images.cmake
  DEPENDS ${ROMSET_DIR}/images.tsv ${ROMSET_DIR}/gen_images.cmake
  COMMENT "Generating the ROM image table from romset/images.tsv"
  VERBATIM)
# The reader, decoder and descrambler: everything but the SDL drop window.
set(ROMSET_CORE_SOURCES
    ${ROMSET_DIR}/crc32.cpp ${ROMSET_DIR}/inflate.cpp ${ROMSET_DIR}/images.cpp
    ${ROMSET_DIR}/romset.cpp ${ROMSET_DIR}/zip.cpp ${ROMSET_DIR}/search.cpp
    ${ROMSET_DIR}/descramble.cpp ${ROMSET_DIR}/allocate.cpp)
