# Asset bundles from the content: one per template, scene and clip, made by lh-bundle.
#
#   lh_add_bundles(<target> <data_dir>)
#
# Writes <data_dir>/bundles/<bundle name>.bundle for every content/Resources/**/*.template.json,
# every content/scenes/*.scene.json and every built clip <data_dir>/Resources/Audios/*.ogg, plus
# <data_dir>/bundles/index.json. A template is named by its path below Resources without the
# "Prefabs/" folder, because MgrPrefab asks bundles for "排气管1", not "Prefabs/排气管1"
# (E68E92E6B094E7AEA11.bundle); one outside Prefabs keeps its path ("Lock/NumLockView").
# The target is part of ALL and reruns when a source, a clip or lh-bundle changes; lh-bundle
# rewrites only the bundles whose bytes changed and deletes those no source makes any more.
# Clips are known by their recipes (content/sounds/*.json), since they do not exist until
# lh_add_sounds has built them.

set(LH_BUNDLE_CONTENT_DIR "${CMAKE_CURRENT_LIST_DIR}/../content")
cmake_path(NORMAL_PATH LH_BUNDLE_CONTENT_DIR)

function(lh_add_bundles target data_dir)
  if(NOT TARGET lh-bundle)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tools/bundle ${CMAKE_BINARY_DIR}/tools/bundle)
  endif()
  file(GLOB_RECURSE templates CONFIGURE_DEPENDS "${LH_BUNDLE_CONTENT_DIR}/Resources/*.template.json")
  file(GLOB scenes CONFIGURE_DEPENDS "${LH_BUNDLE_CONTENT_DIR}/scenes/*.scene.json")
  file(GLOB recipes CONFIGURE_DEPENDS "${LH_BUNDLE_CONTENT_DIR}/sounds/*.json")
  set(clip_dir "${data_dir}/Resources/Audios")
  set(clips)
  foreach(recipe IN LISTS recipes)
    get_filename_component(clip "${recipe}" NAME_WE)
    list(APPEND clips "${clip_dir}/${clip}.ogg")
  endforeach()
  set(out_dir "${data_dir}/bundles")
  set(index "${out_dir}/index.json")
  file(MAKE_DIRECTORY "${clip_dir}")
  add_custom_command(
    OUTPUT "${index}"
    COMMAND lh-bundle pack
            --templates "${LH_BUNDLE_CONTENT_DIR}/Resources" --strip-prefix Prefabs/
            --scenes "${LH_BUNDLE_CONTENT_DIR}/scenes"
            --clips "${clip_dir}"
            --out "${out_dir}"
    DEPENDS ${templates} ${scenes} ${clips} lh-bundle
    COMMENT "Packing asset bundles into ${out_dir}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${index}")
  if(TARGET lh_sounds)
    add_dependencies(${target} lh_sounds)
  endif()
endfunction()
