# What `cmake --install` puts where (GNUInstallDirs): the programs in BINDIR,
# the project's shared libraries in LIBDIR/chaffwick, the mail filter add-ons
# in LIBDIR/chaffwick/mail-filters, the desktop files, icons and documents
# under DATADIR. Every run path is relative ($ORIGIN), so the installed tree
# works wherever it is moved; the build tree keeps its own absolute run paths.
set(CHAFFWICK_LIBRARY_DESTINATION ${CMAKE_INSTALL_LIBDIR}/chaffwick)

install(TARGETS ChaffwickServer chaffwick-script chaffwick-maildaemon
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# chaffwick-script links none of the project's shared libraries (and a
# static-pie program cannot have a run path).
set_target_properties(ChaffwickServer chaffwick-maildaemon PROPERTIES
    INSTALL_RPATH "$ORIGIN/../${CHAFFWICK_LIBRARY_DESTINATION}")

set(CHAFFWICK_SHARED_LIBRARIES chaffwick_support chaffwick_storage chaffwick_app chaffwick_mime
    chaffwick_interface chaffwick_media chaffwick_mailkit chaffwick_mailfilter)
install(TARGETS ${CHAFFWICK_SHARED_LIBRARIES}
    LIBRARY DESTINATION ${CHAFFWICK_LIBRARY_DESTINATION})
set_target_properties(${CHAFFWICK_SHARED_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS Quipster Outbox
    LIBRARY DESTINATION ${CHAFFWICK_LIBRARY_DESTINATION}/mail-filters)
set_target_properties(Quipster Outbox PROPERTIES INSTALL_RPATH "$ORIGIN/..")

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
