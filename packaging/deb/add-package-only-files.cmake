# Run by CPack after it has staged the installation and before it builds the
# Debian package (CPACK_PRE_BUILD_SCRIPTS): the files that belong to the
# package alone, which a plain `cmake --install` never installs.
#
#   usr/share/doc/seasonal-clock-daemon/changelog.Debian.gz   the package's changelog
#   usr/share/lintian/overrides/seasonal-clock-daemon         lintian's overrides
#   etc/init.d/seasonal-clock-daemon                          the init script, for machines without systemd
#
# and the rule file's template: the install writes
# /etc/default/seasonal-clock-daemon, which the package must not hold (dpkg
# would ask about it at every upgrade once the administrator wrote a rule
# into it), so it goes to
#
#   usr/share/seasonal-clock-daemon/default                   postinst copies it to /etc/default on a first install
#
# Given: CPACK_TEMPORARY_INSTALL_DIRECTORY, CPACK_SCD_DEBIAN_CHANGELOG,
# CPACK_SCD_LINTIAN_OVERRIDES, CPACK_SCD_INIT_SCRIPT, CPACK_SCD_DEFAULT_FILE.

cmake_policy(VERSION 3.25)

# The staged tree already is the package's root (file(INSTALL) would add
# DESTDIR once more).
function(add_to_package source directory name)
  set(dir "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${directory}")
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${source}" "${dir}/${name}")
  file(CHMOD "${dir}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ ${ARGN})
endfunction()

add_to_package("${CPACK_SCD_DEBIAN_CHANGELOG}" usr/share/doc/seasonal-clock-daemon changelog.Debian.gz)
add_to_package("${CPACK_SCD_LINTIAN_OVERRIDES}" usr/share/lintian/overrides seasonal-clock-daemon)
add_to_package("${CPACK_SCD_INIT_SCRIPT}" etc/init.d seasonal-clock-daemon OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)

set(staged_default "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_SCD_DEFAULT_FILE}")
add_to_package("${staged_default}" usr/share/seasonal-clock-daemon default)
file(REMOVE "${staged_default}")
get_filename_component(staged_default_dir "${staged_default}" DIRECTORY)
file(GLOB left_in_default_dir "${staged_default_dir}/*")
if(NOT left_in_default_dir)
  file(REMOVE_RECURSE "${staged_default_dir}")
endif()
