# The screenshot renderer: every .cpp in this folder adds its scenes to one program.
file(GLOB screenshot_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
add_executable(HoardwellScreenshots ${screenshot_sources})
set_target_properties(HoardwellScreenshots PROPERTIES AUTOMOC ON)
target_link_libraries(HoardwellScreenshots PRIVATE AppTestSupport hoardwell_warnings)
