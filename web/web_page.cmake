# The browser pages: each program of the Emscripten build becomes a page of
# its own, in a folder any static web server can serve as it is: the page,
# the page's script modules and style, the program's script and WebAssembly,
# the fonts of the two displays, and the files the program reads; beside
# them the page as one file that plays from a disk, and what installs the
# pages as an app that starts offline. The site's tool (build_site.js)
# writes a folder's pages once its programs and files are built, at the end
# of the configure, when every page of the folder is known. The page knows
# no program: each program's own CMakeLists.txt makes its page, with its key
# line and its controls.
set(CRAWLY_SITE_DIR ${PROJECT_BINARY_DIR}/site CACHE PATH "Where the web build puts the pages")

# The site is written once the configure has seen every page (a deferred
# call).
if(CMAKE_VERSION VERSION_LESS 3.19)
    message(FATAL_ERROR "The pages need CMake 3.19 or later")
endif()

# Emscripten brings Node.js; the site is written with it. The tool is in the
# tree's tools/, or beside this file where the toolkit's package installed it.
find_program(CRAWLY_NODE NAMES node nodejs REQUIRED)
find_file(CRAWLY_SITE_TOOL build_site.js PATHS ${CMAKE_CURRENT_LIST_DIR}/site_tool ${CMAKE_CURRENT_LIST_DIR}/../tools
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT CRAWLY_SITE_TOOL)
    message(FATAL_ERROR "The pages need the site's tool build_site.js beside ${CMAKE_CURRENT_LIST_FILE}")
endif()
get_filename_component(CRAWLY_SITE_TOOL_DIR ${CRAWLY_SITE_TOOL} DIRECTORY)

# The fonts: beside this file where the toolkit's package installed it, or
# Debian's.
find_file(CRAWLY_VGA_FONT Px_IBM_VGA9.ttf PATHS ${CMAKE_CURRENT_LIST_DIR} /usr/share/fonts/pc NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_file(CRAWLY_MDA_FONT Px_IBM_MDA.ttf PATHS ${CMAKE_CURRENT_LIST_DIR} /usr/share/fonts/pc NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT CRAWLY_VGA_FONT OR NOT CRAWLY_MDA_FONT)
    message(FATAL_ERROR "The pages need the PC fonts of Debian's fonts-pc package (apt-get install fonts-pc)")
endif()

# crawly_web_page(TARGET target PAGE name DIR folder TITLE text KEYS html
#                 READS file.json CONTROLS file.json [ANNOUNCEMENTS file.json]
#                 [ICON game|cards] [FILES file...]):
# links target as the program of the page DIR/name.html, which the site's
# tool writes. ICON is the picture of the page's app icon (a record card by
# default); the names of pages are the build's own. KEYS is the key
# line below the screen. READS names every key the program reads (web/keys.js
# says how): the page keeps those from the browser and leaves it all others.
# CONTROLS names the program's on-screen controls and gamepad buttons
# (web/controls.js says what it holds). ANNOUNCEMENTS names its status areas,
# whose changes are said to screen readers, and its quiet ones, never said
# (web/announcing.js). The page carries them inside it. FILES are copied
# beside the page and fetched into the program's file system before it
# starts.
function(crawly_web_page)
    cmake_parse_arguments(ARG "" "TARGET;PAGE;DIR;TITLE;KEYS;READS;CONTROLS;ANNOUNCEMENTS;ICON" "FILES" ${ARGN})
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
        set_property(GLOBAL APPEND PROPERTY "CRAWLY_WEB_FILE_TARGETS ${ARG_DIR}" ${ARG_TARGET}_page_files)
        set_property(GLOBAL APPEND PROPERTY "CRAWLY_WEB_FILES ${ARG_DIR}" ${copiedFiles})
    endif()
    list(JOIN fileNames " " PAGE_FILES)
    # The page as configured, for the site's tool, which writes it into DIR
    # with the page's modules, style and fonts.
    set(page ${CMAKE_BINARY_DIR}/pages/${ARG_PAGE}.html)
    configure_file(${webDir}/page.html.in ${page} @ONLY)
    get_property(known GLOBAL PROPERTY "CRAWLY_WEB_PAGES ${ARG_DIR}")
    if(NOT known)
        # The call's arguments are read when it runs: the folder goes in as
        # it is now.
        cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL crawly_web_site [[${ARG_DIR}]])")
    endif()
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

# crawly_web_site(folder): the target that writes the site in folder from the
# pages crawly_web_page made for it, once their programs and files are built;
# called at the end of the configure.
function(crawly_web_site dir)
    get_property(pages GLOBAL PROPERTY "CRAWLY_WEB_PAGES ${dir}")
    get_property(programs GLOBAL PROPERTY "CRAWLY_WEB_PROGRAMS ${dir}")
    get_property(files GLOBAL PROPERTY "CRAWLY_WEB_FILES ${dir}")
    get_property(fileTargets GLOBAL PROPERTY "CRAWLY_WEB_FILE_TARGETS ${dir}")
    set(webDir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    file(GLOB sources CONFIGURE_DEPENDS ${webDir}/*.js ${webDir}/*.css ${CRAWLY_SITE_TOOL_DIR}/*.js ${CRAWLY_SITE_TOOL_DIR}/site/*.js)
    set(arguments --site ${dir} --web ${webDir} --font ${CRAWLY_VGA_FONT} --font ${CRAWLY_MDA_FONT})
    set(outputs ${dir}/sw.js ${dir}/favicon.ico)
    foreach(page ${pages})
        get_filename_component(name ${page} NAME_WE)
        list(APPEND arguments --page ${page})
        list(APPEND outputs ${dir}/${name}.html ${dir}/${name}.webmanifest ${dir}/one-file/${name}.html)
    endforeach()
    add_custom_command(OUTPUT ${outputs}
        COMMAND ${CRAWLY_NODE} ${CRAWLY_SITE_TOOL} ${arguments}
        DEPENDS ${programs} ${files} ${pages} ${sources} ${CRAWLY_VGA_FONT} ${CRAWLY_MDA_FONT}
        COMMENT "Writing the site in ${dir}"
        VERBATIM)
    string(MD5 key ${dir})
    string(SUBSTRING ${key} 0 12 key)
    add_custom_target(crawly_site_${key} ALL DEPENDS ${outputs})
    if(fileTargets)
        add_dependencies(crawly_site_${key} ${fileTargets})
    endif()
endfunction()
