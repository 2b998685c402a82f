# Art build: content/art/*.svg -> PNG sprites (rsvg-convert) -> atlas pages (lh-atlas).
#
#   lh_add_art(<target> <output_dir>)
#
# reads content/art/sprites.json when CMake configures (and configures again when it changes), renders
# each sprite to ${CMAKE_BINARY_DIR}/art-png/<name>.png at its table size, and packs every atlas into
# <output_dir>/<atlas>.png + <atlas>.atlas.json. Only sprites whose SVG changed are rendered again.
# Also defines `lh_contact_sheet` (not built by default) writing ${CMAKE_BINARY_DIR}/contact-sheet.png,
# and `lh_pose_sheets` writing one sheet per animator controller into ${CMAKE_BINARY_DIR}/pose-sheets
# when the lh-contact-sheet tool is part of the build.

include_guard(GLOBAL)

find_program(LH_RSVG_CONVERT rsvg-convert)
if(NOT LH_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert was not found; it renders the game's SVG art. "
                      "Install the Debian package librsvg2-bin (scripts/setup does).")
endif()

get_filename_component(LH_ART_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../content/art" ABSOLUTE)

function(lh_add_art target output_dir)
  set(table "${LH_ART_SOURCE_DIR}/sprites.json")
  if(NOT EXISTS "${table}")
    message(FATAL_ERROR "lh_add_art: ${table} does not exist")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}")
  if(NOT TARGET lh-atlas)
    message(FATAL_ERROR "lh_add_art: the lh-atlas target is missing; add_subdirectory(tools/atlas) first")
  endif()

  file(READ "${table}" json)
  string(JSON count ERROR_VARIABLE err LENGTH "${json}" sprites)
  if(err)
    message(FATAL_ERROR "${table}: ${err}")
  endif()
  if(count EQUAL 0)
    message(FATAL_ERROR "${table}: the sprite table is empty")
  endif()

  set(png_dir "${CMAKE_BINARY_DIR}/art-png")
  file(MAKE_DIRECTORY "${png_dir}")
  set(pngs "")
  set(atlases "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    foreach(field name source atlas)
      string(JSON ${field} ERROR_VARIABLE err GET "${json}" sprites ${i} ${field})
      if(err)
        message(FATAL_ERROR "${table}: sprite #${i}: ${err}")
      endif()
    endforeach()
    string(JSON w ERROR_VARIABLE err_w GET "${json}" sprites ${i} size 0)
    string(JSON h ERROR_VARIABLE err_h GET "${json}" sprites ${i} size 1)
    if(err_w OR err_h OR NOT w MATCHES "^[1-9][0-9]*$" OR NOT h MATCHES "^[1-9][0-9]*$")
      message(FATAL_ERROR "${table}: sprite '${name}': size must be [width, height] in whole pixels")
    endif()
    set(svg "${LH_ART_SOURCE_DIR}/${source}")
    if(NOT EXISTS "${svg}")
      message(FATAL_ERROR "${table}: sprite '${name}': source '${source}' does not exist")
    endif()
    set(png "${png_dir}/${name}.png")
    add_custom_command(
      OUTPUT "${png}"
      COMMAND "${LH_RSVG_CONVERT}" -w ${w} -h ${h} -o "${png}" "${svg}"
      DEPENDS "${svg}"
      COMMENT "Rendering sprite ${name} (content/art/${source})"
      VERBATIM)
    list(APPEND pngs "${png}")
    list(APPEND atlases "${atlas}")
  endforeach()

  list(REMOVE_DUPLICATES atlases)
  set(pages "")
  foreach(atlas IN LISTS atlases)
    list(APPEND pages "${output_dir}/${atlas}.png" "${output_dir}/${atlas}.atlas.json")
  endforeach()

  add_custom_command(
    OUTPUT ${pages}
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND lh-atlas "${table}" "${png_dir}" "${output_dir}"
    DEPENDS ${pngs} "${table}" lh-atlas
    COMMENT "Packing atlases ${atlases}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${pages})

  if(TARGET lh-contact-sheet AND NOT TARGET lh_contact_sheet)
    add_custom_target(lh_contact_sheet
      COMMAND lh-contact-sheet "${output_dir}" "${CMAKE_BINARY_DIR}/contact-sheet.png"
      DEPENDS ${target} lh-contact-sheet
      BYPRODUCTS "${CMAKE_BINARY_DIR}/contact-sheet.png"
      COMMENT "Drawing the art contact sheet ${CMAKE_BINARY_DIR}/contact-sheet.png"
      VERBATIM)
    # One sheet per animator controller with the key poses of each state.
    add_custom_target(lh_pose_sheets
      COMMAND lh-contact-sheet --poses "${output_dir}" "${PROJECT_SOURCE_DIR}/content/anim" "${CMAKE_BINARY_DIR}/pose-sheets"
      DEPENDS ${target} lh-contact-sheet
      COMMENT "Drawing the animator pose sheets into ${CMAKE_BINARY_DIR}/pose-sheets"
      VERBATIM)
  endif()
endfunction()
