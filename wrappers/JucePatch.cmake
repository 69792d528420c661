# What the checked copies of JUCE's plug-in clients have in common
# (Vst3WrapperPatch.cmake, Lv2ClientPatch.cmake): each edit must match its
# piece of JUCE's text exactly once, and the copy is built only when every
# edit fits; otherwise JUCE's own file is built and the configure says why.

include_guard(GLOBAL)

# Makes the quoted includes of `file` that resolve next to it absolute, so that
# the copy in the build folder includes what the original did.
function(_snurk_absolute_includes var file)
  get_filename_component(dir "${file}" DIRECTORY)
  string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${${var}}")
  if(includes)
    list(REMOVE_DUPLICATES includes)
  endif()
  set(result "${${var}}")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" path "${include}")
    if(NOT IS_ABSOLUTE "${path}" AND EXISTS "${dir}/${path}")
      get_filename_component(absolute "${dir}/${path}" ABSOLUTE)
      string(REPLACE "${include}" "#include \"${absolute}\"" result "${result}")
    endif()
  endforeach()
  set(${var} "${result}" PARENT_SCOPE)
endfunction()

# Notes a piece of JUCE's text that is not as the edits expect.
function(_snurk_wrapper_changed what)
  set_property(GLOBAL APPEND PROPERTY SNURK_JUCE_PATCH_MISMATCHES "${what}")
endfunction()

# Finds the one place in `text` that `regex` matches: sets `found` to the
# matched text and `at` to where it starts, or notes a mismatch and leaves
# `found` empty.
function(_snurk_wrapper_find_once text what regex found at)
  set(${found} "" PARENT_SCOPE)
  string(REGEX MATCH "${regex}" match "${text}")
  if(match STREQUAL "")
    _snurk_wrapper_changed("${what} not found")
    return()
  endif()
  string(FIND "${text}" "${match}" position)
  string(LENGTH "${match}" length)
  math(EXPR after "${position} + ${length}")
  string(SUBSTRING "${text}" ${after} -1 rest)
  string(REGEX MATCH "${regex}" again "${rest}")
  if(NOT again STREQUAL "")
    _snurk_wrapper_changed("${what} found more than once")
    return()
  endif()
  set(${found} "${match}" PARENT_SCOPE)
  set(${at} ${position} PARENT_SCOPE)
endfunction()

# Edits the one place in `var` that `regex` matches: `mode` is REPLACE, BEFORE
# or AFTER (`insert` goes in place of, before or after the match).
function(_snurk_wrapper_edit var what mode regex insert)
  _snurk_wrapper_find_once("${${var}}" "${what}" "${regex}" found at)
  if(found STREQUAL "")
    return()
  endif()
  string(LENGTH "${found}" length)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${${var}}" 0 ${at} head)
  string(SUBSTRING "${${var}}" ${after} -1 tail)
  if(mode STREQUAL "BEFORE")
    set(insert "${insert}${found}")
  elseif(mode STREQUAL "AFTER")
    set(insert "${found}${insert}")
  endif()
  set(${var} "${head}${insert}${tail}" PARENT_SCOPE)
endfunction()

# Replaces a block of `var`: from the one place `start` matches to the first
# place `end` matches after it, both included; no end after it is a mismatch
# too, and so is a block that any of the further regexes does not match.
function(_snurk_wrapper_replace_block var what start end insert)
  _snurk_wrapper_find_once("${${var}}" "${what}" "${start}" found at)
  if(found STREQUAL "")
    return()
  endif()
  string(SUBSTRING "${${var}}" ${at} -1 from)
  string(REGEX MATCH "${end}" ending "${from}")
  if(ending STREQUAL "")
    _snurk_wrapper_changed("the end of ${what} not found")
    return()
  endif()
  string(FIND "${from}" "${ending}" to)
  string(LENGTH "${ending}" ending_length)
  math(EXPR past "${to} + ${ending_length}")
  string(SUBSTRING "${from}" 0 ${past} block)
  foreach(content IN LISTS ARGN)
    if(NOT block MATCHES "${content}")
      _snurk_wrapper_changed("${what} without ${content}")
      return()
    endif()
  endforeach()
  string(SUBSTRING "${${var}}" 0 ${at} head)
  string(SUBSTRING "${from}" ${past} -1 tail)
  set(${var} "${head}${insert}${tail}" PARENT_SCOPE)
endfunction()

# Has `target` (a JUCE client or module target) compile a checked copy of its
# file `client_file`, with the file that one includes pasted in where it
# includes it (`inner`, relative to it; later JUCE versions hold the client in
# the file itself; none when empty), edited by the function `edit_function`
# and preceded by the include of `header` (none when empty). `what` names the client in the messages and
# `without` says what is lost with JUCE's own; `option` is the cache option
# that turns the copy off (the warning names it). When an edit does not fit,
# none is made: the configure warns, naming the piece, and JUCE's file is
# built.
function(snurk_checked_juce_copy target client_file inner edit_function header what without option)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "JUCE defines no ${target} target; update ${CMAKE_CURRENT_FUNCTION_LIST_FILE}.")
  endif()
  get_target_property(sources ${target} INTERFACE_SOURCES)
  string(REPLACE "." "\\." file_pattern "${client_file}")
  set(client ${sources})
  list(FILTER client INCLUDE REGEX "${file_pattern}$")
  list(LENGTH client found)
  if(NOT found EQUAL 1 OR NOT EXISTS "${client}")
    message(FATAL_ERROR "${target} does not compile one ${client_file} file (${client}); "
                        "update the checked copy of ${what}.")
  endif()

  file(READ "${client}" text)
  set(inputs "${client}")
  set(source "${client}")
  get_filename_component(client_dir "${client}" DIRECTORY)
  string(REPLACE "." "\\." inner_pattern "${inner}")
  if(NOT inner STREQUAL "" AND text MATCHES "#include \"(${inner_pattern})\"")
    set(include_line "${CMAKE_MATCH_0}")
    set(source "${client_dir}/${CMAKE_MATCH_1}")
    file(READ "${source}" body)
    _snurk_absolute_includes(body "${source}")
    string(REPLACE "${include_line}" "${body}" text "${text}")
    list(APPEND inputs "${source}")
  endif()
  _snurk_absolute_includes(text "${client}")

  set_property(GLOBAL PROPERTY SNURK_JUCE_PATCH_MISMATCHES "")
  cmake_language(CALL ${edit_function} text)
  get_property(mismatches GLOBAL PROPERTY SNURK_JUCE_PATCH_MISMATCHES)
  if(mismatches)
    list(JOIN mismatches "; " mismatches)
    message(WARNING "${what} (${source}) is not as its checked copy expects (${mismatches}). The plug-in is "
                    "built with it unchanged: ${without} Update the edits for this JUCE, or configure with "
                    "-D${option}=OFF to silence this.")
    return()
  endif()

  set(patched "${CMAKE_BINARY_DIR}/wrappers/${client_file}")
  set(header_line "")
  if(NOT header STREQUAL "")
    set(header_line "#include \"${header}\"\n")
  endif()
  file(WRITE "${patched}.new"
    "// A checked copy of ${source}, made at configure time; do not edit.\n"
    "${header_line}"
    "${text}")
  configure_file("${patched}.new" "${patched}" COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${inputs})

  list(TRANSFORM sources REPLACE ".*${file_pattern}$" "${patched}")
  set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${sources}")
  message(STATUS "${what}: checked copy of ${source}")
endfunction()
