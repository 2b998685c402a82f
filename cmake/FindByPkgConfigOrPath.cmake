# lh_find_library(PREFIX module header library): the imported target PkgConfig::PREFIX for a
# library found through pkg-config's `module`, or, where pkg-config is not there (an Android
# packaging build), from PREFIX_INCLUDE_DIR and PREFIX_LIBRARY (found or given on the
# command line).
function(lh_find_library prefix module header library)
  if(PKG_CONFIG_FOUND AND NOT ANDROID)
    pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET GLOBAL ${module})
    return()
  endif()
  find_path(${prefix}_INCLUDE_DIR ${header} REQUIRED)
  find_library(${prefix}_LIBRARY ${library} REQUIRED)
  add_library(PkgConfig::${prefix} UNKNOWN IMPORTED GLOBAL)
  set_target_properties(PkgConfig::${prefix} PROPERTIES
    IMPORTED_LOCATION "${${prefix}_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${${prefix}_INCLUDE_DIR}")
endfunction()
