# Every .cpp below a folder belongs to its target; new files need no list edits.
function(game_glob_sources out dir)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    set(${out} ${found} PARENT_SCOPE)
endfunction()
