# The sample promotion server's files: content/promo/ becomes ${CMAKE_BINARY_DIR}/promo/
# (AdConfig.json, Texture/button<id>.png, Texture/panel<id>.jpg). Not part of the game's
# data: scripts/promo-server and the end-to-end runs serve it on a loopback address.
#
#   lh_add_promo(<target> <output_dir>)
include_guard(GLOBAL)

function(lh_add_promo target output_dir)
  set(src ${PROJECT_SOURCE_DIR}/content/promo)
  file(GLOB svgs CONFIGURE_DEPENDS ${src}/art/*.svg)
  set(outputs ${output_dir}/AdConfig.json)
  add_custom_command(OUTPUT ${output_dir}/AdConfig.json
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src}/AdConfig.json ${output_dir}/AdConfig.json
    DEPENDS ${src}/AdConfig.json COMMENT "promo AdConfig.json" VERBATIM)
  file(MAKE_DIRECTORY ${output_dir}/Texture)
  foreach(svg ${svgs})
    get_filename_component(name ${svg} NAME_WE)
    set(png ${output_dir}/Texture/${name}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${LH_RSVG_CONVERT} -o ${png} ${svg}
      DEPENDS ${svg} COMMENT "promo ${name}.png" VERBATIM)
    list(APPEND outputs ${png})
    if(name MATCHES "^panel")
      set(jpg ${output_dir}/Texture/${name}.jpg)
      add_custom_command(OUTPUT ${jpg}
        COMMAND lh-png2jpg ${png} ${jpg}
        DEPENDS ${png} lh-png2jpg COMMENT "promo ${name}.jpg" VERBATIM)
      list(APPEND outputs ${jpg})
    endif()
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
