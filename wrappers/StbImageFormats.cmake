# JUCE's PNG and JPEG formats on stb (StbImageFormats.cpp) where JUCE has
# neither its bundled libpng and libjpeg nor a system library to link: Debian
# removed the bundled ones, and Debian has no Windows build of either. The
# module is built from a checked copy of juce_graphics.cpp that includes
# StbImageFormats.cpp in place of JUCE's two loaders. A JUCE that still
# bundles the libraries (JUCE's own source folder) builds unchanged.

include(${CMAKE_CURRENT_LIST_DIR}/JucePatch.cmake)

function(_snurk_stb_image_formats_text var)
  set(source "${${var}}")
  _snurk_wrapper_edit(source "the JPEG loader's include" REPLACE
    "#include \"[^\"]*image_formats/juce_JPEGLoader\\.cpp\""
    "#define SNURK_STB_IMAGE \"${SNURK_STB_FOLDER}/stb_image.h\"\n#define SNURK_STB_IMAGE_WRITE \"${SNURK_STB_FOLDER}/stb_image_write.h\"\n#include \"${PROJECT_SOURCE_DIR}/wrappers/StbImageFormats.cpp\"")
  _snurk_wrapper_edit(source "the PNG loader's include" REPLACE
    "#include \"[^\"]*image_formats/juce_PNGLoader\\.cpp\"" "")
  set(${var} "${source}" PARENT_SCOPE)
endfunction()

function(snurk_stb_image_formats)
  get_target_property(sources juce_graphics INTERFACE_SOURCES)
  list(FILTER sources INCLUDE REGEX "juce_graphics\\.cpp$")
  get_filename_component(module "${sources}" DIRECTORY)
  if(EXISTS "${module}/image_formats/pnglib" AND EXISTS "${module}/image_formats/jpglib")
    return()
  endif()
  # stb is headers only, the build machine's serve any target (found by their
  # full path: the build machine's include folder holds its C library)
  find_path(SNURK_STB_FOLDER stb_image.h stb_image_write.h PATH_SUFFIXES stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  snurk_checked_juce_copy(juce_graphics juce_graphics.cpp "" _snurk_stb_image_formats_text ""
    "JUCE's graphics module" "it needs libpng and libjpeg, which this platform lacks." SNURK_STB_IMAGE_FORMATS)
endfunction()
