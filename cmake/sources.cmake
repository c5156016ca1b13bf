# The sources of the portable logic, by name, shared by the Linux build
# (CMakeLists.txt) and the DOS build (platform/dos/dos.cmake). A new source
# file is added to its list here.
set(COMMON_SOURCES
    common/ascii.cpp
    common/command_tail.cpp
    common/dos_error.cpp
    common/file_search.cpp
    common/wait_ticks.cpp)
set(VIEWER_SOURCES
    viewer/commands/bottom_bar.cpp
    viewer/engine/browse_buffer.cpp
    viewer/engine/browse_engine.cpp
    viewer/engine/browse_window.cpp
    viewer/commands/command_line.cpp
    viewer/commands/count_wait.cpp
    viewer/commands/options.cpp
    viewer/commands/option_keys.cpp
    viewer/screen/display_class.cpp
    viewer/commands/dos_error_notice.cpp
    viewer/commands/file_change.cpp
    viewer/commands/file_match.cpp
    viewer/commands/file_prompt.cpp
    viewer/commands/find_command.cpp
    viewer/engine/find_rules.cpp
    viewer/engine/find_text.cpp
    viewer/commands/goto_line.cpp
    viewer/commands/help_box.cpp
    viewer/commands/input_copy.cpp
    viewer/screen/keyboard.cpp
    viewer/engine/line_count.cpp
    viewer/screen/line_editor.cpp
    viewer/engine/match_marks.cpp
    viewer/engine/line_feeds.cpp
    viewer/engine/line_index.cpp
    viewer/commands/pager_keys.cpp
    viewer/commands/prompt.cpp
    viewer/screen/screen.cpp
    viewer/commands/screen_layout.cpp
    viewer/viewer.cpp
    viewer/engine/whole_file_block.cpp)
set(PATHSET_SOURCES
    pathset/console.cpp
    pathset/master_environment.cpp
    pathset/path_file_name.cpp
    pathset/path_file_reader.cpp
    pathset/record_validation.cpp
    pathset/rejection_report.cpp
    pathset/routel.cpp
    pathset/text_store.cpp
    pathset/tones.cpp)
foreach(list_name COMMON_SOURCES VIEWER_SOURCES PATHSET_SOURCES)
  list(TRANSFORM ${list_name} PREPEND ${CMAKE_SOURCE_DIR}/)
endforeach()
