# Installs the rule file /etc/default/seasonal-clock-daemon, with no rule,
# but never over a file that is already there: it holds the machine's rule.
# (The Debian package holds it only as the template
# /usr/share/seasonal-clock-daemon/default, which its postinst copies on a
# first install: deb/add-package-only-files.cmake moves it there.)
# Given: SCD_DEFAULT_SOURCE, SCD_DEFAULT_FILE.

cmake_policy(VERSION 3.25)

set(target "$ENV{DESTDIR}${SCD_DEFAULT_FILE}")
if(EXISTS "${target}")
  message(STATUS "Kept: ${target} (already there)")
  return()
endif()
get_filename_component(dir "${SCD_DEFAULT_FILE}" DIRECTORY)
list(APPEND CMAKE_ABSOLUTE_DESTINATION_FILES "${SCD_DEFAULT_FILE}")
file(INSTALL DESTINATION "${dir}" TYPE FILE
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     FILES "${SCD_DEFAULT_SOURCE}")
