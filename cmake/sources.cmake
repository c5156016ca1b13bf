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
    viewer/bottom_bar.cpp
    viewer/browse_buffer.cpp
    viewer/browse_engine.cpp
    viewer/browse_window.cpp
    viewer/command_line.cpp
    viewer/display_class.cpp
    viewer/file_match.cpp
    viewer/file_prompt.cpp
    viewer/find_command.cpp
    viewer/find_text.cpp
    viewer/goto_line.cpp
    viewer/help_box.cpp
    viewer/input_copy.cpp
    viewer/keyboard.cpp
    viewer/line_count.cpp
    viewer/line_editor.cpp
    viewer/line_feeds.cpp
    viewer/line_index.cpp
    viewer/pager_keys.cpp
    viewer/screen.cpp
    viewer/screen_layout.cpp
    viewer/viewer.cpp
    viewer/whole_file_block.cpp)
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
