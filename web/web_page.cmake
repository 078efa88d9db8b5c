# The browser pages: each program of the Emscripten build becomes a page of
# its own, in a folder any static web server can serve as it is: the page,
# the page's script modules and style, the program's script and WebAssembly,
# the fonts of the two displays, and the files the program reads. The page
# knows no program: each program's own CMakeLists.txt makes its page, with its
# key line and its controls.
set(CRAWLY_SITE_DIR ${PROJECT_BINARY_DIR}/site CACHE PATH "Where the web build puts the pages")

# The fonts: beside this file where the toolkit's package installed it, or
# Debian's.
find_file(CRAWLY_VGA_FONT Px_IBM_VGA9.ttf PATHS ${CMAKE_CURRENT_LIST_DIR} /usr/share/fonts/pc NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_file(CRAWLY_MDA_FONT Px_IBM_MDA.ttf PATHS ${CMAKE_CURRENT_LIST_DIR} /usr/share/fonts/pc NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT CRAWLY_VGA_FONT OR NOT CRAWLY_MDA_FONT)
    message(FATAL_ERROR "The pages need the PC fonts of Debian's fonts-pc package (apt-get install fonts-pc)")
endif()

# crawly_web_page(TARGET target PAGE name DIR folder TITLE text KEYS html
#                 READS file.json CONTROLS file.json [ANNOUNCEMENTS file.json] [FILES file...]):
# links target as the program of the page DIR/name.html. KEYS is the key
# line below the screen. READS names every key the program reads (web/keys.js
# says how): the page keeps those from the browser and leaves it all others.
# CONTROLS names the program's on-screen controls and gamepad buttons
# (web/controls.js says what it holds). ANNOUNCEMENTS names its status areas,
# whose changes are said to screen readers, and its quiet ones, never said
# (web/announcing.js). The page carries them inside it. FILES are copied
# beside the page and fetched into the program's file system before it
# starts.
function(crawly_web_page)
    cmake_parse_arguments(ARG "" "TARGET;PAGE;DIR;TITLE;KEYS;READS;CONTROLS;ANNOUNCEMENTS" "FILES" ${ARGN})
    set(webDir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    set(PAGE_TITLE ${ARG_TITLE})
    set(PAGE_KEYS ${ARG_KEYS})
    set(PAGE_SCRIPT ${ARG_TARGET}.js)
    file(READ ${ARG_READS} PAGE_READS)
    file(READ ${ARG_CONTROLS} PAGE_CONTROLS)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_READS} ${ARG_CONTROLS})
    set(PAGE_ANNOUNCEMENTS "{}")
    if(ARG_ANNOUNCEMENTS)
        file(READ ${ARG_ANNOUNCEMENTS} PAGE_ANNOUNCEMENTS)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_ANNOUNCEMENTS})
    endif()
    set(fileNames "")
    set(copiedFiles "")
    foreach(file ${ARG_FILES})
        get_filename_component(name ${file} NAME)
        list(APPEND fileNames ${name})
        add_custom_command(OUTPUT ${ARG_DIR}/${name}
            COMMAND ${CMAKE_COMMAND} -E copy ${file} ${ARG_DIR}/${name}
            DEPENDS ${file}
            VERBATIM)
        list(APPEND copiedFiles ${ARG_DIR}/${name})
    endforeach()
    if(copiedFiles)
        add_custom_target(${ARG_TARGET}_page_files ALL DEPENDS ${copiedFiles})
    endif()
    list(JOIN fileNames " " PAGE_FILES)
    configure_file(${webDir}/page.html.in ${ARG_DIR}/${ARG_PAGE}.html @ONLY)
    # The page's script modules and style, the same for every page.
    set(assets
        page.js announcing.js bell.js controls.js display.js fit.js fullscreen.js gamepads.js glyphs.js held_keys.js
        key_list.js keys.js printer.js screen.js screen_focus.js screen_text.js settings.js type_box.js typing.js waits.js
        work_meter.js
        page.css)
    foreach(asset ${assets})
        configure_file(${webDir}/${asset} ${ARG_DIR}/${asset} COPYONLY)
    endforeach()
    configure_file(${CRAWLY_VGA_FONT} ${ARG_DIR}/Px_IBM_VGA9.ttf COPYONLY)
    configure_file(${CRAWLY_MDA_FONT} ${ARG_DIR}/Px_IBM_MDA.ttf COPYONLY)
    set_target_properties(${ARG_TARGET} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ARG_DIR})
    set(runtimeMethods "'addRunDependency','removeRunDependency','UTF8ToString'")
    if(ARG_FILES)
        string(APPEND runtimeMethods ",'FS'")
    endif()
    # A factory the page calls with its operations: the program's script is
    # a module and adds nothing to the window.
    target_link_options(${ARG_TARGET} PRIVATE
        "SHELL:-s ENVIRONMENT=web"
        "SHELL:-s MODULARIZE=1"
        "SHELL:-s EXPORT_ES6=1"
        "SHELL:-s EXPORT_NAME=createProgram"
        "SHELL:-s EXPORTED_RUNTIME_METHODS=[${runtimeMethods}]")
endfunction()
