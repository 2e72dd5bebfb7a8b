# Installs what lets the unit's user write the RTC without root: the udev
# rule that gives /dev/rtc0 to the group seasonal-clock-daemon, and the
# sysusers.d entry that creates that user and group where no package did.
# Run at install time, so the directories follow the prefix of this install
# (cmake --install --prefix ..., or /usr in the Debian package).
# Given: SCD_UDEV_RULE, SCD_SYSUSERS_ENTRY.

cmake_policy(VERSION 3.25)

# Debian 12 keeps packaged udev rules in /lib/udev/rules.d and sysusers.d
# entries in /usr/lib/sysusers.d; udev and systemd-sysusers also search
# /usr/local/lib for a local install.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(udev_dir "/lib/udev/rules.d")
else()
  set(udev_dir "${CMAKE_INSTALL_PREFIX}/lib/udev/rules.d")
endif()
set(sysusers_dir "${CMAKE_INSTALL_PREFIX}/lib/sysusers.d")

list(APPEND CMAKE_ABSOLUTE_DESTINATION_FILES
     "${udev_dir}/60-seasonal-clock-daemon.rules" "${sysusers_dir}/seasonal-clock-daemon.conf")
file(INSTALL DESTINATION "${udev_dir}" TYPE FILE
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     FILES "${SCD_UDEV_RULE}")
file(INSTALL DESTINATION "${sysusers_dir}" TYPE FILE
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     FILES "${SCD_SYSUSERS_ENTRY}")
