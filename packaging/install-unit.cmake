# Writes and installs seasonal-clock-daemon.service at install time, so that
# ExecStart= names the daemon where this install puts it (cmake --install
# --prefix ..., or /usr in the Debian package).
# Given: SCD_UNIT_TEMPLATE, SCD_UNIT_OUTPUT, SCD_SBINDIR, SCD_DEFAULT_FILE.

cmake_policy(VERSION 3.25)

set(daemon_path "${CMAKE_INSTALL_PREFIX}/${SCD_SBINDIR}/seasonal-clock-daemon")
if(IS_ABSOLUTE "${SCD_SBINDIR}")
  set(daemon_path "${SCD_SBINDIR}/seasonal-clock-daemon")
endif()

# Debian 12 keeps packaged units in /lib/systemd/system; a local install
# uses <prefix>/lib/systemd/system, which systemd also searches for
# /usr/local.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(unit_dir "/lib/systemd/system")
else()
  set(unit_dir "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
endif()

file(READ "${SCD_UNIT_TEMPLATE}" unit)
string(REPLACE "@SCD_DAEMON_PATH@" "${daemon_path}" unit "${unit}")
string(REPLACE "@SCD_DEFAULT_FILE@" "${SCD_DEFAULT_FILE}" unit "${unit}")
file(WRITE "${SCD_UNIT_OUTPUT}" "${unit}")

list(APPEND CMAKE_ABSOLUTE_DESTINATION_FILES "${unit_dir}/seasonal-clock-daemon.service")
file(INSTALL DESTINATION "${unit_dir}" TYPE FILE
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     FILES "${SCD_UNIT_OUTPUT}")
