# The application bundle in the build and install trees:
#   Hoardwell.app/Contents/{Info.plist, MacOS/Hoardwell, Helpers/hoardwell, Helpers/hoardwell-mcp}

set(HOARDWELL_BUNDLE_IDENTIFIER "dev.corvane.hoardwell")
set(HOARDWELL_BUNDLE_DIR ${PROJECT_BINARY_DIR}/Hoardwell.app)
set(HOARDWELL_BUNDLE_INSTALL_DIR Hoardwell.app)

configure_file(${PROJECT_SOURCE_DIR}/resources/Info.plist.in ${HOARDWELL_BUNDLE_DIR}/Contents/Info.plist @ONLY)
install(FILES ${HOARDWELL_BUNDLE_DIR}/Contents/Info.plist DESTINATION ${HOARDWELL_BUNDLE_INSTALL_DIR}/Contents)

# hoardwell_bundle_helper(TARGET): the executable lives in Contents/Helpers.
function(hoardwell_bundle_helper target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HOARDWELL_BUNDLE_DIR}/Contents/Helpers)
  install(TARGETS ${target} RUNTIME DESTINATION ${HOARDWELL_BUNDLE_INSTALL_DIR}/Contents/Helpers)
endfunction()

