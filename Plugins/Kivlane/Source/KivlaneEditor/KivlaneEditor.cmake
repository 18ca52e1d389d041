# Build steps of the editor module beyond its globbed sources; included right after the module is declared.

# The tool families' tools/list texts are plain data next to each family (<family>.tools.json) and are
# compiled into a scrambled table, so the shipped binary holds no readable catalogue.
# Bundled documents (<name>.data.json) are scrambled the same way.
file(GLOB_RECURSE kiv_tool_text_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Private/*.tools.json
  ${CMAKE_CURRENT_LIST_DIR}/Private/*.data.json)
list(SORT kiv_tool_text_files)
add_executable(KivToolTextGen
  ${CMAKE_CURRENT_LIST_DIR}/../../Tools/KivToolTextGen/KivToolTextGen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Private/Bridge/KIVScrambledText.cpp)
target_include_directories(KivToolTextGen PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Private)
target_link_libraries(KivToolTextGen PRIVATE EngineCore)
set(kiv_tool_text_table ${CMAKE_CURRENT_BINARY_DIR}/Generated/KIVToolCatalogueTable.cpp)
add_custom_command(
  OUTPUT ${kiv_tool_text_table}
  COMMAND KivToolTextGen ${kiv_tool_text_table} ${kiv_tool_text_files}
  DEPENDS KivToolTextGen ${kiv_tool_text_files}
  COMMENT "Scrambling the tool texts"
  VERBATIM)
target_sources(KivlaneEditor PRIVATE ${kiv_tool_text_table})

# The publisher's Ed25519 public key (64 hexadecimal digits) that signed content must verify against;
# without it no signed content is accepted.
set(KIV_MAKER_PUBLIC_KEY "" CACHE STRING "Publisher's Ed25519 public key in hexadecimal")
target_compile_definitions(KivlaneEditor PRIVATE KIV_MAKER_PUBLIC_KEY="${KIV_MAKER_PUBLIC_KEY}")
