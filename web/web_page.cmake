# The browser pages: each program of the Emscripten build becomes a page of
# its own, in a folder any static web server can serve as it is: the page,
# the page's script modules and style, the program's script and WebAssembly,
# the fonts of the two displays, and the files the program reads; beside
# them the page as one file that plays from a disk, and what installs the
# pages as an app that starts offline, which tools/build_site.js writes once
# the folder's programs are built (crawly_web_site). The page knows no
# program: each program's own CMakeLists.txt makes its page, with its key
# line and its controls.
set(CRAWLY_SITE_DIR ${PROJECT_BINARY_DIR}/site CACHE PATH "Where the web build puts the pages")

# Emscripten brings Node.js; the site is written with it.
find_program(CRAWLY_NODE NAMES node nodejs REQUIRED)

find_file(CRAWLY_VGA_FONT Px_IBM_VGA9.ttf PATHS /usr/share/fonts/pc NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_file(CRAWLY_MDA_FONT Px_IBM_MDA.ttf PATHS /usr/share/fonts/pc NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT CRAWLY_VGA_FONT OR NOT CRAWLY_MDA_FONT)
    message(FATAL_ERROR "The pages need the PC fonts of Debian's fonts-pc package (apt-get install fonts-pc)")
endif()

# crawly_web_page(TARGET target PAGE name DIR folder TITLE text KEYS html
#                 READS file.json CONTROLS file.json [ICON game|cards]
#                 [FILES file...]):
# links target as the program of the page DIR/name.html, which
# crawly_web_site writes. ICON is the picture of the page's app icon (a
# record card by default); names of pages are the build's own. KEYS is the key
# line below the screen. READS names every key the program reads (web/keys.js
# says how): the page keeps those from the browser and leaves it all others.
# CONTROLS names the program's on-screen controls and gamepad buttons
# (web/controls.js says what it holds). The page carries both inside it.
# FILES are copied beside the page and fetched into the program's file system
# before it starts.
function(crawly_web_page)
    cmake_parse_arguments(ARG "" "TARGET;PAGE;DIR;TITLE;KEYS;READS;CONTROLS;ICON" "FILES" ${ARGN})
    set(webDir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    set(PAGE_TITLE ${ARG_TITLE})
    if(ARG_ICON)
        set(PAGE_ICON ${ARG_ICON})
    else()
        set(PAGE_ICON cards)
    endif()
    set(PAGE_KEYS ${ARG_KEYS})
    set(PAGE_SCRIPT ${ARG_TARGET}.js)
    file(READ ${ARG_READS} PAGE_READS)
    file(READ ${ARG_CONTROLS} PAGE_CONTROLS)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_READS} ${ARG_CONTROLS})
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
        set_property(GLOBAL APPEND PROPERTY "CRAWLY_WEB_FILE_TARGETS ${ARG_DIR}" ${ARG_TARGET}_page_files)
        set_property(GLOBAL APPEND PROPERTY "CRAWLY_WEB_FILES ${ARG_DIR}" ${copiedFiles})
    endif()
    list(JOIN fileNames " " PAGE_FILES)
    # The page as configured; the site's tool writes it into DIR with the
    # page's modules, style and fonts.
    set(page ${PROJECT_BINARY_DIR}/pages/${ARG_PAGE}.html)
    configure_file(${webDir}/page.html.in ${page} @ONLY)
    set_property(GLOBAL APPEND PROPERTY "CRAWLY_WEB_PAGES ${ARG_DIR}" ${page})
    set_property(GLOBAL APPEND PROPERTY "CRAWLY_WEB_PROGRAMS ${ARG_DIR}" ${ARG_TARGET})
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

# crawly_web_site(NAME target DIR folder): the target that writes the site
# in DIR from the pages crawly_web_page made for it, once their programs and
# files are built; called after the last of them.
file(GLOB CRAWLY_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.js ${CMAKE_CURRENT_LIST_DIR}/*.css
    ${PROJECT_SOURCE_DIR}/tools/build_site.js ${PROJECT_SOURCE_DIR}/tools/site/*.js)
function(crawly_web_site)
    cmake_parse_arguments(ARG "" "NAME;DIR" "" ${ARGN})
    get_property(pages GLOBAL PROPERTY "CRAWLY_WEB_PAGES ${ARG_DIR}")
    get_property(programs GLOBAL PROPERTY "CRAWLY_WEB_PROGRAMS ${ARG_DIR}")
    get_property(files GLOBAL PROPERTY "CRAWLY_WEB_FILES ${ARG_DIR}")
    get_property(fileTargets GLOBAL PROPERTY "CRAWLY_WEB_FILE_TARGETS ${ARG_DIR}")
    set(webDir ${PROJECT_SOURCE_DIR}/web)
    set(arguments --site ${ARG_DIR} --web ${webDir} --font ${CRAWLY_VGA_FONT} --font ${CRAWLY_MDA_FONT})
    set(outputs ${ARG_DIR}/sw.js ${ARG_DIR}/favicon.ico)
    foreach(page ${pages})
        get_filename_component(name ${page} NAME_WE)
        list(APPEND arguments --page ${page})
        list(APPEND outputs ${ARG_DIR}/${name}.html ${ARG_DIR}/${name}.webmanifest ${ARG_DIR}/one-file/${name}.html)
    endforeach()
    add_custom_command(OUTPUT ${outputs}
        COMMAND ${CRAWLY_NODE} ${PROJECT_SOURCE_DIR}/tools/build_site.js ${arguments}
        DEPENDS ${programs} ${files} ${pages} ${CRAWLY_WEB_SOURCES} ${CRAWLY_VGA_FONT} ${CRAWLY_MDA_FONT}
        COMMENT "Writing the site in ${ARG_DIR}"
        VERBATIM)
    add_custom_target(${ARG_NAME} ALL DEPENDS ${outputs})
    if(fileTargets)
        add_dependencies(${ARG_NAME} ${fileTargets})
    endif()
endfunction()
