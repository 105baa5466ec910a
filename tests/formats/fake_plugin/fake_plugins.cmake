# Fake image plug-ins for the plug-in host's tests (fake_image_plugin.c), one library per
# behaviour, in one folder of the build tree.
set(ORV_FAKE_PLUGIN_DIR ${CMAKE_BINARY_DIR}/fake_plugins)
set(fake_variants full nofree loadonly saveonly freeonly)
set(variant_number 1)
set(fake_targets)
foreach(variant ${fake_variants})
  set(target orvantica_fake_plugin_${variant})
  add_library(${target} MODULE ${CMAKE_CURRENT_LIST_DIR}/fake_image_plugin.c)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME fake_${variant}
    LIBRARY_OUTPUT_DIRECTORY ${ORV_FAKE_PLUGIN_DIR} C_VISIBILITY_PRESET hidden C_STANDARD 11)
  target_compile_definitions(${target} PRIVATE FAKE_VARIANT=${variant_number})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  add_custom_command(TARGET ${target} POST_BUILD COMMAND chmod go-w ${ORV_FAKE_PLUGIN_DIR} $<TARGET_FILE:${target}>)
  list(APPEND fake_targets ${target})
  math(EXPR variant_number "${variant_number} + 1")
endforeach()
add_dependencies(tests_formats ${fake_targets})
target_compile_definitions(tests_formats PRIVATE ORV_FAKE_PLUGIN_DIR="${ORV_FAKE_PLUGIN_DIR}")
