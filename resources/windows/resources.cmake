# quorvanel_add_windows_resources(TARGET "DESCRIPTION"): the program's icon
# and version information in its .exe.
function(quorvanel_add_windows_resources target description)
    set(RC_NAME ${target})
    set(RC_FILE ${target}.exe)
    set(RC_DESCRIPTION "${description}")
    set(RC_ICON "${PROJECT_SOURCE_DIR}/resources/icons/quorvanel.ico")
    set(rc ${CMAKE_BINARY_DIR}/resources/windows/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/resources/windows/program.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()
