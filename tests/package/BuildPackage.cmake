# cmake -DCPACK=... -DCONFIG=... -DOUTPUT=... -DMANIFEST=... -P
# BuildPackage.cmake: packs the build with CPack's DEB generator into OUTPUT,
# emptied first, so that the folder holds this build's .deb alone. CPack's
# install rewrites the build's install manifest (MANIFEST), the list by which
# a user removes an install of their own: it gets its text back.
file(REMOVE_RECURSE ${OUTPUT})
if(EXISTS ${MANIFEST})
    file(READ ${MANIFEST} manifest)
endif()
execute_process(COMMAND ${CPACK} -G DEB --config ${CONFIG} -B ${OUTPUT} RESULT_VARIABLE failed)
if(DEFINED manifest)
    file(WRITE ${MANIFEST} "${manifest}")
else()
    file(REMOVE ${MANIFEST})
endif()
if(failed)
    message(FATAL_ERROR "cpack could not build the package (${failed})")
endif()
