# Shared steps of the end-to-end checks (included by the *_check.cmake scripts).

# Runs the game with the given arguments (--report ${report_path} is added), fails on a
# non-zero exit or a missing report, and sets ${out_var} to the report's text and
# E2E_STDERR (in the caller) to what the game printed on stderr.
# Fails unless every named variable was given (-DVAR=...); `who` names the check.
macro(lh_e2e_require who)
  foreach(var ${ARGN})
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "${who}: -D${var}=... is required")
    endif()
  endforeach()
endmacro()

# Each run keeps its preferences in a folder of its own beside its report, so runs in
# parallel never share (or race on) the user's preference file.
function(lh_e2e_run report_path out_var)
  file(REMOVE "${report_path}")
  set(prefs_dir "${report_path}.prefs")
  file(REMOVE_RECURSE "${prefs_dir}")
  file(MAKE_DIRECTORY "${prefs_dir}")
  # A cross-built program runs under the emulator named by LH_EMULATOR.
  separate_arguments(emulator UNIX_COMMAND "$ENV{LH_EMULATOR}")
  execute_process(COMMAND ${emulator} "${GAME}" ${ARGN} --prefs "${prefs_dir}" --report "${report_path}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "little-hauler exited with ${code}\n${out}\n${err}")
  endif()
  if(NOT EXISTS "${report_path}")
    message(FATAL_ERROR "no report was written to ${report_path}\n${err}")
  endif()
  file(READ "${report_path}" report)
  set(${out_var} "${report}" PARENT_SCOPE)
  set(E2E_STDERR "${err}" PARENT_SCOPE)
endfunction()

# Fails when the report counts any logged error; sets E2E_ERRORS to the count.
function(lh_e2e_expect_no_errors report)
  string(JSON errors GET "${report}" errors)
  if(NOT errors EQUAL 0)
    message(FATAL_ERROR "${errors} error(s) were logged:\n${E2E_STDERR}")
  endif()
  set(E2E_ERRORS ${errors} PARENT_SCOPE)
endfunction()

# Fails unless the report's first scene is `name`.
function(lh_e2e_expect_first_scene report name)
  string(JSON first ERROR_VARIABLE e GET "${report}" scenes 0 name)
  if(e OR NOT first STREQUAL "${name}")
    message(FATAL_ERROR "the report does not show ${name} entered first (${e}${first})")
  endif()
endfunction()

# Decimal text to hundredths, truncated (string(JSON) gives numbers as text; math() is
# integer only). A tiny number in exponent form is zero at this precision.
function(lh_e2e_hundredths text out)
  set(v 0)
  if(text MATCHES "[eE]-")
  elseif(text MATCHES "^(-?)([0-9]+)(\\.([0-9]*))?")
    set(sign "${CMAKE_MATCH_1}")
    set(whole "${CMAKE_MATCH_2}")
    string(SUBSTRING "${CMAKE_MATCH_4}00" 0 2 frac)
    string(REGEX REPLACE "^0" "" frac "${frac}")
    if(frac STREQUAL "")
      set(frac 0)
    endif()
    math(EXPR v "${whole} * 100 + ${frac}")
    if(sign STREQUAL "-")
      math(EXPR v "0 - ${v}")
    endif()
  endif()
  set(${out} ${v} PARENT_SCOPE)
endfunction()

# Drives a level from its own scene on SCRIPT for SECONDS (seed 1) and checks that the run
# started there and logged no error; sets ${out_var} to the report (a macro, so E2E_ERRORS
# and E2E_STDERR reach the caller too).
macro(lh_e2e_drive level out_var)
  lh_e2e_run("${REPORT}" ${out_var} --headless --scene ${level} --data "${DATA}" --script "${SCRIPT}"
             --seconds ${SECONDS} --seed 1)
  lh_e2e_expect_first_scene("${${out_var}}" ${level})
  lh_e2e_expect_no_errors("${${out_var}}")
endmacro()

# Fails unless the reward stars shown match the stars collected: one up to 10, two up to
# 20, three above. Sets `expected` (in the caller) to the reward stars due.
function(lh_e2e_expect_reward_stars stars rewards)
  if(stars LESS_EQUAL 10)
    set(expected 1)
  elseif(stars LESS_EQUAL 20)
    set(expected 2)
  else()
    set(expected 3)
  endif()
  if(NOT rewards EQUAL expected)
    message(FATAL_ERROR "${stars} stars collected but ${rewards} reward stars shown (expected ${expected})")
  endif()
  set(expected ${expected} PARENT_SCOPE)
endfunction()
