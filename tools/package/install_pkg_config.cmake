# Run by the install for each pkg-config file: writes it with the prefix the
# install was given and, for a host, the paths of its installed objects. Set
# by the caller: ScreenkitPcTemplate; ScreenkitPcFile and ScreenkitLibDir,
# relative to the prefix; and for a host ScreenkitObjects (as built),
# ScreenkitObjectDir (the folder the build keeps them in) and
# ScreenkitObjectsInstalled (the folder the install put them in, relative to
# the lib folder).
set(SCREENKIT_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(SCREENKIT_PC_OBJECTS "")
foreach(object IN LISTS ScreenkitObjects)
    file(RELATIVE_PATH name "${ScreenkitObjectDir}" "${object}")
    set(installed "${ScreenkitObjectsInstalled}/${name}")
    # An object named otherwise than the install wrote it would leave every
    # program linked through pkg-config one object short.
    if(NOT EXISTS "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ScreenkitLibDir}/${installed}")
        message(FATAL_ERROR "The host object ${name} is not where its pkg-config file names it: ${installed}")
    endif()
    list(APPEND SCREENKIT_PC_OBJECTS "\${libdir}/${installed}")
endforeach()
list(JOIN SCREENKIT_PC_OBJECTS " " SCREENKIT_PC_OBJECTS)
# Made in a folder of this install's own, then installed as every other
# file is, so that a link planted where the file goes is replaced, never
# written through.
string(SHA1 installKey "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
get_filename_component(pcName "${ScreenkitPcFile}" NAME)
get_filename_component(pcFolder "${ScreenkitPcFile}" DIRECTORY)
set(made "${ScreenkitPcTemplate}.${installKey}/${pcName}")
configure_file("${ScreenkitPcTemplate}" "${made}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${pcFolder}" TYPE FILE FILES "${made}")
file(REMOVE_RECURSE "${ScreenkitPcTemplate}.${installKey}")
