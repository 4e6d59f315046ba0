# Run by CPack in the staging tree before it packs the .deb: adds what
# Debian asks of a package's documentation (the copyright file in
# machine-readable form, the changelog compressed), compresses the manual
# pages, all with gzip -9n so the package is reproducible, and points the
# systemd units at the programs where the package puts them.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(documents ${root}/share/doc/${CPACK_PACKAGE_NAME})
set(source ${CPACK_CHAFFWICK_PACKAGING_DIRECTORY})

function(compress path)
    execute_process(COMMAND gzip -9nf ${path} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "gzip could not compress ${path}")
    endif()
endfunction()

configure_file(${source}/copyright ${documents}/copyright COPYONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(CHAFFWICK_VERSION ${CPACK_PACKAGE_VERSION})
configure_file(${source}/changelog.in ${documents}/changelog @ONLY)
compress(${documents}/changelog)

file(GLOB_RECURSE pages ${root}/share/man/*)
foreach(page ${pages})
    if(NOT page MATCHES "\\.gz$")
        compress(${page})
    endif()
endforeach()

# The units name their programs by the full path that the tree was
# configured with (CMAKE_INSTALL_PREFIX, /usr/local by default); the package
# puts them under its own prefix.
if(NOT CPACK_CHAFFWICK_CONFIGURED_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX)
    file(GLOB units ${root}/lib/systemd/user/*)
    foreach(unit ${units})
        file(READ ${unit} text)
        string(REPLACE "=${CPACK_CHAFFWICK_CONFIGURED_PREFIX}/" "=${CPACK_PACKAGING_INSTALL_PREFIX}/"
            text "${text}")
        file(WRITE ${unit} "${text}")
    endforeach()
endif()
