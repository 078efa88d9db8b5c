# The pseudo-terminal harness: a real executable on a pseudo-terminal whose
# output a libvterm screen reads back. The terminal tests and the benchmarks
# of the real executable both use it, so it is built once for either.
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
add_library(pty_harness STATIC
    ${PROJECT_SOURCE_DIR}/tests/terminal/pty_session.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/vterm_screen.cpp
)
target_include_directories(pty_harness PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pty_harness PUBLIC PkgConfig::VTERM util)
