# The Debian package: CPack's DEB generator packs what `cmake --install`
# puts under /usr; packaging/PrepareStaging.cmake then adds the Debian
# documents, compresses the manual pages and points the systemd units at
# /usr in the staging tree, so a plain `cmake --install` stays as it is.
# Build it with
#   cmake --build build --target package
# which writes build/chaffwick_VERSION_ARCH.deb. The package needs no
# maintainer scripts of its own: the triggers that shared-mime-info,
# desktop-file-utils, hicolor-icon-theme and man-db declare on their folders
# refresh the MIME, desktop, icon and manual databases, and nothing is written
# into a user's home. (CPack adds a postinst and postrm that run ldconfig, as
# lib/chaffwick lies under /usr/lib; needless for private libraries, but
# harmless.)

find_program(CHAFFWICK_DPKG dpkg)
if(CHAFFWICK_DPKG)
    execute_process(COMMAND ${CHAFFWICK_DPKG} --print-architecture
        OUTPUT_VARIABLE CHAFFWICK_DEB_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CHAFFWICK_DEB_ARCHITECTURE})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chaffwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Chaffwick developers <chaffwick@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bayesian spam classifier for people who keep their own mail")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Chaffwick learns from messages marked as spam or genuine, keeps per-word
statistics in a database file and scores new messages by the Robinson or the
chi-squared method. ChaffwickServer runs as a server that other programs
script, as a command-line tool and as a window; chaffwick-script scripts it
from shells and mail filters such as procmail.
.
A small mail daemon, chaffwick-maildaemon, comes with two add-ons: Quipster
appends a tag line and a fortune to outgoing mail, and Outbox feeds queued
outgoing messages to the outbound chain.")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fortune-mod")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "procmail | maildrop, default-mta | mail-transport-agent")

# The dependencies come from the binaries. dpkg-shlibdeps finds the project's
# own libraries through the programs' $ORIGIN run path inside the staging
# tree; being private (lib/chaffwick, which no other package links with),
# they get no shlibs file, and CPack lets dpkg-shlibdeps pass them by.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/PrepareStaging.cmake)
set(CPACK_CHAFFWICK_CONFIGURED_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_CHAFFWICK_PACKAGING_DIRECTORY ${CMAKE_SOURCE_DIR}/packaging)

include(CPack)
