# The manual page renders cleanly: groff reports no warning, and no word of the
# rendered text is longer than the longest word of the page's running text.
# A longer one is text glued to a macro's arguments (".BR x ). More text"
# alternates fonts over every word and prints them as one).
# Run as: cmake -DPAGE=<page> -P manPageCheck.cmake
cmake_minimum_required(VERSION 3.25)
find_program(GROFF groff)
if(NOT GROFF)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "groff is missing (CI=true): tools/install-dependencies installs groff-base")
  endif()
  message("skipped: groff is not installed, so the manual page cannot be rendered (groff-base)")
  return()
endif()

# Latin-1 holds every character the page uses (the middle dot, the superscript
# two), one byte each, so that a word's length in bytes is its length.
execute_process(COMMAND "${GROFF}" -man -Tlatin1 -ww -P-c -P-b -P-u "${PAGE}" OUTPUT_VARIABLE rendered
                ERROR_VARIABLE warnings RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff renders ${PAGE} with warnings (exit ${result}):\n${warnings}")
endif()

# The longest word among WORDS, into LONGEST.
function(longest_word words longest)
  set(found "")
  set(found_length 0)
  foreach(word IN LISTS ${words})
    string(LENGTH "${word}" length)
    if(length GREATER found_length)
      set(found "${word}")
      set(found_length ${length})
    endif()
  endforeach()
  set(${longest} "${found}" PARENT_SCOPE)
endfunction()

# The running text: the lines that are not requests or macro calls, with each
# escape as the one character it prints (a special character, \e, \-) or as
# nothing (a font change, \%, \&).
file(STRINGS "${PAGE}" lines REGEX "^[^.']")
list(JOIN lines "\n" text)
string(REGEX REPLACE "\\\\f(\\[[^]]*\\]|\\(..|.)" "" text "${text}")
string(REGEX REPLACE "\\\\(\\[[^]]*\\]|\\(..|[e-])" "x" text "${text}")
string(REGEX REPLACE "\\\\[%&]" "" text "${text}")
# Brackets and semicolons would split or join CMake's list items: each stands
# for itself, as one character.
string(REGEX REPLACE "[][;]" "x" text "${text}")
string(REGEX MATCHALL "[^ \t\n]+" source_words "${text}")
longest_word(source_words longest_source)
string(LENGTH "${longest_source}" bound)

string(REGEX REPLACE "[][;]" "x" rendered "${rendered}")
string(REGEX MATCHALL "[^ \t\n]+" rendered_words "${rendered}")
set(glued "")
foreach(word IN LISTS rendered_words)
  string(LENGTH "${word}" length)
  if(length GREATER bound)
    list(APPEND glued "${word}")
  endif()
endforeach()
if(glued)
  list(JOIN glued "\n  " shown)
  message(FATAL_ERROR "${PAGE} renders words longer than its longest word \"${longest_source}\" (${bound}):\n  ${shown}")
endif()
