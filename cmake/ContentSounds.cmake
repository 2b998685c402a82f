# Sound clips from recipes: content/sounds/<clip>.json -> <output_dir>/<clip>.ogg, made by lh-sfx.
#
#   lh_add_sounds(<target> <output_dir>)
#
# Adds one build rule per recipe (it reruns when its recipe or lh-sfx changes, so editing one recipe
# rebuilds one clip) and a target <target>, part of ALL, that depends on every clip. A recipe added
# or removed is picked up at the next build (the glob is CONFIGURE_DEPENDS). Needs the lh-sfx target
# (tools/sfx).

set(LH_SOUND_RECIPE_DIR "${CMAKE_CURRENT_LIST_DIR}/../content/sounds")
cmake_path(NORMAL_PATH LH_SOUND_RECIPE_DIR)

function(lh_add_sounds target output_dir)
  if(NOT TARGET lh-sfx)
    message(FATAL_ERROR "lh_add_sounds: the lh-sfx target is not defined (add_subdirectory(tools/sfx) first)")
  endif()
  file(GLOB recipes CONFIGURE_DEPENDS "${LH_SOUND_RECIPE_DIR}/*.json")
  list(SORT recipes)
  file(MAKE_DIRECTORY "${output_dir}")
  set(clips)
  foreach(recipe IN LISTS recipes)
    get_filename_component(clip "${recipe}" NAME_WE)
    set(out "${output_dir}/${clip}.ogg")
    add_custom_command(
      OUTPUT "${out}"
      COMMAND lh-sfx "${recipe}" "${out}"
      DEPENDS "${recipe}" lh-sfx
      COMMENT "Synthesising sound ${clip}.ogg"
      VERBATIM)
    list(APPEND clips "${out}")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${clips})
endfunction()
