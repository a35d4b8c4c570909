# The application bundle in the build and install trees:
#   Hoardwell.app/Contents/{Info.plist, MacOS/Hoardwell, Helpers/hoardwell, Helpers/hoardwell-mcp}

set(HOARDWELL_BUNDLE_IDENTIFIER "dev.corvane.hoardwell")
set(HOARDWELL_BUNDLE_DIR ${PROJECT_BINARY_DIR}/Hoardwell.app)
set(HOARDWELL_BUNDLE_INSTALL_DIR Hoardwell.app)

# Software updates. Builds carry no signing key unless one is given, and then report that
# updates aren't set up; a release build passes the public key that `varnel-sign
# generate-key` printed and the address its signed feed is published at.
set(HOARDWELL_UPDATE_PUBLIC_KEY "" CACHE STRING "Base64 Ed25519 public key that verifies update feeds and archives (empty: no updates)")
set(HOARDWELL_UPDATE_FEED_URL "" CACHE STRING "Address of the signed update feed (http or https)")
string(REPLACE "&" "&amp;" HOARDWELL_UPDATE_FEED_URL_XML "${HOARDWELL_UPDATE_FEED_URL}")
string(REPLACE "<" "&lt;" HOARDWELL_UPDATE_FEED_URL_XML "${HOARDWELL_UPDATE_FEED_URL_XML}")

configure_file(${PROJECT_SOURCE_DIR}/resources/Info.plist.in ${HOARDWELL_BUNDLE_DIR}/Contents/Info.plist @ONLY)
install(FILES ${HOARDWELL_BUNDLE_DIR}/Contents/Info.plist DESTINATION ${HOARDWELL_BUNDLE_INSTALL_DIR}/Contents)

# hoardwell_bundle_helper(TARGET): the executable lives in Contents/Helpers.
function(hoardwell_bundle_helper target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HOARDWELL_BUNDLE_DIR}/Contents/Helpers)
  install(TARGETS ${target} RUNTIME DESTINATION ${HOARDWELL_BUNDLE_INSTALL_DIR}/Contents/Helpers)
endfunction()

