# The test machine's clock helpers, static so that they run in a bare
# machine: built for the VM suite of every architecture (tests/vm, and
# tests/vm-arm in the cross builds).
foreach(helper clock_watch run_as_nobody rtc_offset life_clock)
  string(REPLACE "_" "-" name "scd-${helper}")
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${helper}.cpp)
  target_link_libraries(${name} PRIVATE scd_warnings)
  target_link_options(${name} PRIVATE -static)
endforeach()
